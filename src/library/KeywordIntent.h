#pragma once

#include <span>

#include <QString>
#include <QStringList>

// What a search asks for, read off the keyword's text by one table of words (KeywordIntent.cpp):
// the column 意图 of the library window, its filter, the exports and the help all come from it.
enum class Intent
{
    Question,  // 问题
    Comparison,  // 比较
    Purchase,  // 交易
    Navigation,  // 导航
};
// A set of intents, one bit each by Intent's value.
using IntentMask = unsigned;

constexpr IntentMask IntentBit(Intent intent)
{
    return 1U << unsigned(intent);
}

struct IntentRule
{
    Intent intent;
    QString name;
    // Chinese words count wherever they stand; Latin ones (letters only) only as whole words, in
    // either case: "vs" in "华为vs小米" and "iPhone VS 华为", but no "app" in "apple".
    QStringList words;
};

// The table, in the order its intents are shown.
std::span<const IntentRule> IntentRules();

// Whether `word` of the table is matched as a whole Latin word.
bool IsLatinWord(const QString &word);

// The intents the keyword's text shows; none is 0.
IntentMask IntentsOf(const QString &keyword);

// The intents' names in the table's order, joined by "、"; empty for none.
QString IntentsText(IntentMask intents);
