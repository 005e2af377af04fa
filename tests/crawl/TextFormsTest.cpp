/*
 * Checks the text, time and waiting-time helpers of the crawl with fixed inputs and exact expected
 * outputs. The tests share no state and need no order. Most are tables, so a further edge case is
 * one more row.
 */
#include <gtest/gtest.h>

#include "crawl/CrawlWorker.h"
#include "crawl/GbkText.h"
#include "crawl/KeywordForms.h"
#include "crawl/TimeText.h"

namespace {

TEST(KeywordForms, QueryKeywordEncodesOnlyBytesThatChangeAQuery)
{
    EXPECT_EQ(QueryKeyword("a b#c&d+e"), "a%20b%23c%26d%2Be");
    // GBK bytes and the characters %, /, ? and = pass through untouched, so a percent sign already
    // in the keyword isn't escaped again.
    EXPECT_EQ(QueryKeyword("\xca\xd6\xbb\xfa%/?="), "\xca\xd6\xbb\xfa%/?=");
    // Only spaces change here; the # stays.
    EXPECT_EQ(SpacesAsPercent20(" C# x "), "%20C#%20x%20");
    // Numbers are printed as they are, so -5 gives a dash followed by a minus sign.
    EXPECT_EQ(ResultLine(" >> ", "k", -5, 2147483647), " >> k - -5 - 2147483647");
}

// Whole start-time lines as the lists show them, for the locales users and servers have.
TEST(TimeText, LinesCarryDateAndTimeWithoutAnyTimeZone)
{
    struct Case
    {
        const char *system;
        QTime time;
        QString line;
    };
    // "C" and "POSIX" give the same form as zh_CN. At midnight the time is dropped, even with 345
    // ms on the clock, and one second later it is back.
    const Case cases[] = {
        {"zh_CN", QTime(10, 18, 40), QStringLiteral(u"开始时间：2026/12/16 10:18:40")},
        {"C", QTime(10, 18, 40), QStringLiteral(u"开始时间：2026/12/16 10:18:40")},
        {"POSIX", QTime(10, 18, 40), QStringLiteral(u"开始时间：2026/12/16 10:18:40")},
        {"en_US", QTime(22, 5, 9), QStringLiteral(u"开始时间：12/16/26 10:05:09 PM")},
        {"de_DE", QTime(10, 18, 40), QStringLiteral(u"开始时间：16.12.26 10:18:40")},
        {"zh_CN", QTime(0, 0, 0, 345), QStringLiteral(u"开始时间：2026/12/16")},
        {"zh_CN", QTime(0, 0, 0), QStringLiteral(u"开始时间：2026/12/16")},
        {"zh_CN", QTime(0, 0, 1), QStringLiteral(u"开始时间：2026/12/16 00:00:01")},
    };
    for (const Case &c : cases) {
        const QLocale locale = TimeTextLocale(QLocale(QString::fromLatin1(c.system)));
        const std::string text = TimeText(QDateTime(QDate(2026, 12, 16), c.time), locale);
        // TimeText returns GBK bytes, so they are decoded before the comparison.
        EXPECT_EQ(QStringLiteral(u"开始时间：") + FromGbk(text), c.line)
            << c.system << " " << c.time.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString();
    }
}

TEST(TimeText, ZoneFieldsLeaveTheFormatWithTheirSeparators)
{
    // Brackets around the zone field go with it, while the quoted 'at' keeps its t because quoted
    // text is literal.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("t HH:mm:ss"), QStringLiteral("HH:mm:ss")},
        {QStringLiteral("HH:mm:ss t"), QStringLiteral("HH:mm:ss")},
        {QStringLiteral("h:mm:ss AP tttt"), QStringLiteral("h:mm:ss AP")},
        {QStringLiteral("H:mm:ss (t)"), QStringLiteral("H:mm:ss")},
        {QStringLiteral("Bh:mm:ss [t]"), QStringLiteral("Bh:mm:ss")},
        {QStringLiteral("HH 'at' mm t"), QStringLiteral("HH 'at' mm")},
        {QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm:ss")},
    };
    for (const auto &[format, expected] : cases)
        EXPECT_EQ(WithoutTimeZone(format), expected) << format.toStdString();
}

TEST(GbkText, RoundTripsAndRefusesWhatGbkCannotHold)
{
    EXPECT_EQ(ToGbk(QStringLiteral("手机 a")), std::string("\xca\xd6\xbb\xfa a"));
    EXPECT_EQ(FromGbk("\xca\xd6\xbb\xfa"), QStringLiteral("手机"));
}

TEST(GbkText, BytesGbkCannotDecodeKeepTheirPlace)
{
    // 0x81 and 0xd4 open a two-byte character. With no valid second byte each becomes one U+FFFD,
    // and the space after 0x81 survives.
    const std::pair<std::string, QString> cases[] = {
        {"a\x81", QStringLiteral("a\uFFFD")},
        {"\x81", QStringLiteral("\uFFFD")},
        {"\xd4\xbc\xd4", FromGbk("\xd4\xbc") + QStringLiteral("\uFFFD")},
        {"\x81 > b", QStringLiteral("\uFFFD > b")},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(FromGbk(bytes), text) << bytes;
    // GBK has no form for this character: ToGbk returns no value, ToGbkReplacing a single "?",
    // although UTF-16 needs two units for it.
    EXPECT_FALSE(ToGbk(QStringLiteral("a\U0001F600")).has_value());
    EXPECT_EQ(ToGbkReplacing(QStringLiteral("a\U0001F600")), "a?");
}

}  // namespace

namespace {

TEST(KeywordForms, Percent20TurnsBackIntoSpaces)
{
    // An unfinished "%2" at the end stays as it is.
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

}  // namespace

namespace {

TEST(IntervalWait, NegativeWaitsNothingAndHugeIsCapped)
{
    // Seconds become milliseconds, capped at 2147483647: 2147483 s still fits as 2147483000, one
    // second more would be 2147484000. The smallest value is written as a subtraction because
    // 2147483648 doesn't fit an int.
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

}  // namespace
