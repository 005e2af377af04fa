#include <gtest/gtest.h>

#include <QString>

#include "library/FilterWords.h"
#include "library/KeywordIntent.h"

namespace {

QString Text(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(KeywordIntent, TheTableReadsEachKeywordsIntents)
{
    const struct
    {
        const char *keyword;
        const char *intents;
    } cases[] = {
        {"华为手机怎么截屏", "问题"},
        {"如何减肥", "问题"},
        {"手机", ""},
        {"苹果手机", ""},
        {"什么是seo", "问题"},
        {"iphone15是否值得买", "问题"},
        {"笔记本电脑推荐", "比较"},
        {"十大手机品牌", "比较"},
        {"华为和小米的区别", "比较"},
        {"手机哪个好", "问题、比较"},
        {"华为vs小米", "比较"},
        {"iPhone VS 华为", "比较"},
        {"苹果手机价格", "交易"},
        {"手机多少钱", "问题、交易"},
        {"二手手机哪里买", "问题、交易"},
        {"空调批发", "交易"},
        {"淘宝官网", "导航"},
        {"微信登录入口", "导航"},
        {"抖音app下载", "导航"},
        {"抖音APP", "导航"},
        {"app", "导航"},
        {"下载app要多少钱", "问题、交易、导航"},
        {"手机排行榜价格哪里买官网", "问题、比较、交易、导航"},
        // Latin words only whole: no "app" in apple or happy, no "vs" in vsco.
        {"apple手机", ""},
        {"happy", ""},
        {"vsco滤镜", ""},
        {"applepay", ""},
        // A digit or a Chinese character ends a Latin word.
        {"手机app2024", "导航"},
        {"5vs5", "比较"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IntentsText(IntentsOf(Text(c.keyword))), Text(c.intents)) << c.keyword;
}

TEST(KeywordIntent, EveryIntentHasWordsAndItsOwnBit)
{
    IntentMask all = 0;
    for (const IntentRule &rule : IntentRules()) {
        EXPECT_FALSE(rule.words.isEmpty()) << rule.name.toStdString();
        EXPECT_FALSE(all & IntentBit(rule.intent)) << rule.name.toStdString();
        all |= IntentBit(rule.intent);
        for (const QString &word : rule.words) {
            EXPECT_FALSE(word.isEmpty()) << rule.name.toStdString();
            // Each word of the table gives its keyword the word's intent.
            EXPECT_TRUE(IntentsOf(word) & IntentBit(rule.intent)) << word.toStdString();
        }
    }
    EXPECT_EQ(IntentsText(all), Text("问题、比较、交易、导航"));
    EXPECT_EQ(IntentsText(0), QString());
}

TEST(FilterWords, WordsAlternativesAndExclusions)
{
    const struct
    {
        const char *text;
        std::vector<QStringList> include;
        QStringList exclude;
    } cases[] = {
        {"", {}, {}},
        {"   ", {}, {}},
        {"手机", {{Text("手机")}}, {}},
        {"怎么|如何 手机 -苹果", {{Text("怎么"), Text("如何")}, {Text("手机")}}, {Text("苹果")}},
        {"-苹果|华为", {}, {Text("苹果"), Text("华为")}},
        // Empty alternatives and lone marks count for nothing.
        {"怎么||如何| |", {{Text("怎么"), Text("如何")}}, {}},
        {"- -| 手机", {{Text("手机")}}, {}},
        {"|手机|", {{Text("手机")}}, {}},
        // A dash inside a word is a letter; only a leading one leaves out.
        {"t-shirt", {{Text("t-shirt")}}, {}},
        {"--x", {}, {Text("-x")}},
        // Quotes keep spaces, bars and a leading dash; an open quote runs to the end.
        {"\"iphone 15\"|华为", {{Text("iphone 15"), Text("华为")}}, {}},
        {"\"-5\" \"a|b\"", {{Text("-5")}, {Text("a|b")}}, {}},
        {"-\"二 手\"", {}, {Text("二 手")}},
        {"\"open end", {{Text("open end")}}, {}},
        {"\"\"", {}, {}},
        {"手机\t电脑\n", {{Text("手机")}, {Text("电脑")}}, {}},
    };
    for (const auto &c : cases) {
        const FilterWords words = ParseFilterWords(Text(c.text));
        EXPECT_EQ(words.include, c.include) << c.text;
        EXPECT_EQ(words.exclude, c.exclude) << c.text;
    }
}

}  // namespace
