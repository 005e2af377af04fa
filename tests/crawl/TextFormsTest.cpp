#include <gtest/gtest.h>

#include "CrawlWorker.h"
#include "GbkText.h"
#include "KeywordForms.h"
#include "TimeText.h"

namespace {

TEST(KeywordForms, QueryKeywordEncodesOnlyBytesThatChangeAQuery)
{
    EXPECT_EQ(QueryKeyword("a b#c&d+e"), "a%20b%23c%26d%2Be");
    EXPECT_EQ(QueryKeyword("\xca\xd6\xbb\xfa%/?="), "\xca\xd6\xbb\xfa%/?=");
    EXPECT_EQ(SpacesAsPercent20(" C# x "), "%20C#%20x%20");
    EXPECT_EQ(ResultLine(" >> ", "k", -5, 2147483647), " >> k - -5 - 2147483647");
}

TEST(TimeText, ShortDateAndLongTimeLeavingOutMidnight)
{
    const QLocale c = QLocale::c();
    const QDate day(2026, 12, 15);
    const std::string date = c.toString(day, QLocale::ShortFormat).toStdString();
    EXPECT_EQ(TimeText(QDateTime(day, QTime(0, 0, 0)), c), date);
    EXPECT_EQ(TimeText(QDateTime(day, QTime(0, 0, 1)), c),
              date + " " + c.toString(QTime(0, 0, 1), QLocale::LongFormat).toStdString());
}

TEST(TimeText, ChineseLocaleComesOutAsGbk)
{
    const QLocale zh(QLocale::Chinese, QLocale::China);
    const QDateTime moment(QDate(2026, 12, 15), QTime(13, 5, 9));
    const std::string text = TimeText(moment, zh);
    EXPECT_EQ(FromGbk(text), zh.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                 zh.toString(moment.time(), QLocale::LongFormat));
}

TEST(GbkText, RoundTripsAndRefusesWhatGbkCannotHold)
{
    EXPECT_EQ(ToGbk(QStringLiteral("手机 a")), std::string("\xca\xd6\xbb\xfa a"));
    EXPECT_EQ(FromGbk("\xca\xd6\xbb\xfa"), QStringLiteral("手机"));
}

TEST(GbkText, BytesGbkCannotDecodeKeepTheirPlace)
{
    const std::pair<std::string, QString> cases[] = {
        {"a\x81", QStringLiteral("a\uFFFD")},
        {"\x81", QStringLiteral("\uFFFD")},
        {"\xd4\xbc\xd4", FromGbk("\xd4\xbc") + QStringLiteral("\uFFFD")},
        {"\x81 > b", QStringLiteral("\uFFFD > b")},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(FromGbk(bytes), text) << bytes;
    EXPECT_FALSE(ToGbk(QStringLiteral("a\U0001F600")).has_value());
    EXPECT_EQ(ToGbkReplacing(QStringLiteral("a\U0001F600")), "a?");
}

} // namespace

namespace {

TEST(KeywordForms, Percent20TurnsBackIntoSpaces)
{
    const std::pair<std::string, std::string> cases[] = {
        {"iphone%2015", "iphone 15"},
        {"a%20%20b%2", "a  b%2"},
        {"%20", " "},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto &[keyword, shown] : cases)
        EXPECT_EQ(Percent20AsSpaces(keyword), shown) << keyword;
}

} // namespace

namespace {

TEST(IntervalWait, NegativeWaitsNothingAndHugeIsCapped)
{
    const std::pair<std::int32_t, std::int64_t> cases[] = {
        {-5, 0},
        {0, 0},
        {2, 2000},
        {2147483, 2147483000},
        {2147484, 2147483647},
        {2147483647, 2147483647},
        {-2147483647 - 1, 0},
    };
    for (const auto &[seconds, ms] : cases)
        EXPECT_EQ(IntervalWait(seconds).count(), ms) << seconds;
}

} // namespace
