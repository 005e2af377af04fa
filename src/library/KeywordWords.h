#pragma once

#include <memory>
#include <unicode/uversion.h>

#include <QString>
#include <QStringList>

#include "library/WordList.h"

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

// Splits keywords into words: the words of the word list are kept whole, the longest listed one
// at each place; ICU's word break for Chinese splits the Chinese between them; a run of Latin
// letters and digits stays one word (`iphone15promax`). Words come NFKC and case-folded, so that
// 'iPhone' and 'iphone' are one word. One splitter per thread.
class KeywordWords
{
public:
    explicit KeywordWords(WordList list = WordList::Standard());
    ~KeywordWords();
    KeywordWords(const KeywordWords &) = delete;
    KeywordWords &operator=(const KeywordWords &) = delete;

    // Every word, in order, single characters and function words too.
    QStringList Split(const QString &keyword) const;
    // The words that make groups: each once, in order, without single Chinese characters and
    // function words (的, 了, 和, 吗 ...).
    QStringList GroupWords(const QString &keyword) const;

private:
    void SplitChinese(const QString &text, QStringList &words) const;

    WordList m_list;
    std::unique_ptr<icu::BreakIterator> m_chinese;  // null where ICU has no Chinese word break
};

// A word that makes no group by itself.
bool IsFunctionWord(const QString &word);
