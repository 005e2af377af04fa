/*
 * Compares the CSV text made from ResultRecord values with literal rows, byte for byte. Records
 * hold keywords and origins in GBK, while the expected rows are UTF-8, so the comparisons cover
 * the conversion along with the quoting and the guarding of cells. Most tests take a plain record
 * from Level(), change the fields they are about and look at a single row. The last one works the
 * other way, from finished CSV bytes to the length of the part that a resumed batch keeps.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "crawl/GbkText.h"
#include "results/ResultCsv.h"

namespace {

// The optional is dereferenced unchecked, so the literal must consist of characters that GBK has.
std::string Gbk(const char *utf8)
{
    return *ToGbk(QString::fromUtf8(utf8));
}

// Gives a record with a page count of 42 and the keyword in both of its text fields. Its
// competition, time and status cells come out empty unless a test sets more.
ResultRecord Level(int level, std::string keyword, std::int32_t index, Origin origin)
{
    return {Engine::Baidu, level, keyword, keyword, index, 42, std::move(origin)};
}

TEST(ResultCsv, FileStartsWithTheMarkAndHeaderAndEndsEveryRowWithCrLf)
{
    const ResultRecord seed{Engine::Baidu, 0, Gbk("汽车"), Gbk("汽车"), 8800, std::nullopt, {}};
    const ResultRecord deep =
        Level(3, Gbk("汽车报价大全 2026"), 1200, {Gbk("汽车"), Gbk("汽车报价"), Gbk("汽车报价")});
    // The two text fields differ here on purpose: the row shows "a b", not "a%20b".
    const ResultRecord sogou{Engine::Sogou, 1, "a b", "a%20b", 301, 7, {Gbk("汽车")}};

    EXPECT_EQ(ResultCsv({seed, deep, sogou}),
              "\xef\xbb\xbf"
              "引擎,层级,关键字,百度指数,百度收录量,来源,竞争度,时间,状态\r\n"
              "百度,0,汽车,8800,,,,,\r\n"
              "百度,3,汽车报价大全 2026,1200,42,汽车 > 汽车报价 > 汽车报价,,,\r\n"
              "搜狗,1,a b,301,7,汽车,,,\r\n");
    EXPECT_EQ(ResultCsv({}),
              "\xef\xbb\xbf引擎,层级,关键字,百度指数,百度收录量,来源,竞争度,时间,状态\r\n");
}

TEST(ResultCsv, KeywordCellsAreQuotedGuardedAndDecoded)
{
    struct Case
    {
        // A keyword starting with =, +, -, @, tab or CR gets an apostrophe in front, so that a
        // spreadsheet does not take it for a formula. A comma, quote, CR or LF anywhere puts the
        // cell in quotes and doubles the quotes inside. Both can apply: =a,"b" becomes
        // "'=a,""b""". In x=1 the sign is not first, so nothing is added.
        std::string keyword;  // GBK
        // Written as a plain number without the guard: -5 stays -5 beside the keyword '-x. The
        // lowest value is spelled -2147483647 - 1 because 2147483648 does not fit in an int.
        std::int32_t index;
        std::string row;  // UTF-8
    };
    const Case cases[] = {
        {"a,b", 500, "百度,1,\"a,b\",500,42,s,,,\r\n"},
        {"say \"hi\"", 500, "百度,1,\"say \"\"hi\"\"\",500,42,s,,,\r\n"},
        {"two\r\nlines", 500, "百度,1,\"two\r\nlines\",500,42,s,,,\r\n"},
        {"=1+1", 500, "百度,1,'=1+1,500,42,s,,,\r\n"},
        {"+86", 500, "百度,1,'+86,500,42,s,,,\r\n"},
        {"-x", -5, "百度,1,'-x,-5,42,s,,,\r\n"},
        {"@sum", 500, "百度,1,'@sum,500,42,s,,,\r\n"},
        {"\tx", 500, "百度,1,'\tx,500,42,s,,,\r\n"},
        {"\rx", 500, "百度,1,\"'\rx\",500,42,s,,,\r\n"},
        {"=a,\"b\"", 500, "百度,1,\"'=a,\"\"b\"\"\",500,42,s,,,\r\n"},
        {"x=1", -2147483647 - 1, "百度,1,x=1,-2147483648,42,s,,,\r\n"},
        {"a\x81", 500, "百度,1,a\xef\xbf\xbd,500,42,s,,,\r\n"},
        {"\xd4\xbc\xd4", 500,
         "百度,1," + FromGbk("\xd4\xbc").toStdString() + "\xef\xbf\xbd,500,42,s,,,\r\n"},
        {"", 0, "百度,1,,0,42,s,,,\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResultCsvRow(Level(1, c.keyword, c.index, {"s"})), c.row) << c.keyword;
}

TEST(ResultCsv, OriginCellsAreGuardedLikeKeywordsAndKeepBrokenBytesInPlace)
{
    // Guard and quotes apply to the joined cell, not to each step: one apostrophe at the start,
    // and one pair of quotes because of the comma in "x,y".
    EXPECT_EQ(ResultCsvRow(Level(2, "k", 1, {"-seed", "x,y"})),
              "百度,2,k,1,42,\"'-seed > x,y\",,,\r\n");
    // The lone lead byte turns into one replacement character and does not swallow the separator
    // after it.
    EXPECT_EQ(ResultCsvRow(Level(3, "k", 1, {"\x81", "b", "c"})),
              "百度,3,k,1,42,\xef\xbf\xbd > b > c,,,\r\n");
}

TEST(ResultCsv, LeadingColumnsGoFirstAndAreTextCells)
{
    EXPECT_EQ(ResultCsvHeader({QStringLiteral("种子")}),
              "种子,引擎,层级,关键字,百度指数,百度收录量,来源,竞争度,时间,状态\r\n");
    EXPECT_EQ(ResultCsvRow(Level(1, "k", 1, {"s"}), {QStringLiteral("=s,1")}),
              "\"'=s,1\",百度,1,k,1,42,s,,,\r\n");
}

TEST(ResultCsv, StatusCellSaysWhatBecameOfAKeywordThatIsNotListed)
{
    ResultRecord filtered = Level(1, "low", 120, {"s"});
    filtered.status = RecordStatus::Filtered;
    filtered.pageCount.reset();
    // The index lookup failed, so the index cell is left empty even though the record holds 0. In
    // the record after this one the page count failed, and the index of 700 is still shown.
    ResultRecord blocked = Level(2, "b", 0, {"s"});
    blocked.pageCount.reset();
    blocked.status = RecordStatus::Skipped;
    blocked.cause = FailureCause{FailureKind::RedirectedAway, 0, "https://v.example/x", {}};
    blocked.failedLookup = Lookup::Index;
    ResultRecord noCount = Level(1, "t", 700, {"s"});
    noCount.pageCount.reset();
    noCount.status = RecordStatus::Skipped;
    noCount.cause = FailureCause{FailureKind::TimedOut, 0, {}, {}};
    noCount.failedLookup = Lookup::PageCount;

    EXPECT_EQ(ResultCsvRow(filtered), "百度,1,low,120,,s,,,低指数已过滤\r\n");
    EXPECT_EQ(ResultCsvRow(blocked),
              "百度,2,b,,,s,,,查询失败：被拦截（跳转到 https://v.example/x）\r\n");
    EXPECT_EQ(ResultCsvRow(noCount), "百度,1,t,700,,s,,,查询失败：超时\r\n");
}

// Competition is page count divided by index, to three significant digits and without an exponent:
// 50 / 400 = 0.125, 1000 / 3 = 333. The cell stays empty if either value was not measured, if
// there is no page count, or if the index is 0, which cannot divide.
TEST(ResultCsv, CompetitionIsOfMeasuredValuesAndTheTimeIsWhenTheRecordWasSettled)
{
    struct Case
    {
        const char *name;
        std::int32_t index;
        std::optional<std::int32_t> pages;
        bool indexMeasured;
        bool pagesMeasured;
        const char *competition;
    };
    const Case cases[] = {
        {"both measured", 400, 50, true, true, "0.125"},
        {"three digits, whole", 3, 1000, true, true, "333"},
        {"many pages", 2, 5000000, true, true, "2500000"},
        {"index a stand-in", 1, 50, false, true, ""},
        {"page count a stand-in", 400, 0, true, false, ""},
        {"no page count", 400, std::nullopt, true, false, ""},
        {"index zero", 0, 50, true, true, ""},
    };
    // The 700 ms are dropped, not rounded up, so the row says 08:05:59. The time is built as local
    // time and expected as local time, which keeps the test independent of the machine's zone.
    const QDateTime settled(QDate(2026, 3, 1), QTime(8, 5, 59, 700));
    for (const Case &c : cases) {
        ResultRecord record = Level(1, "k", c.index, {"s"});
        record.pageCount = c.pages;
        record.indexMeasured = c.indexMeasured;
        record.pageCountMeasured = c.pagesMeasured;
        record.settledMs = settled.toMSecsSinceEpoch();
        // A missing page count is an empty cell, but a count of 0 is written as 0.
        const std::string pages = c.pages ? std::to_string(*c.pages) : std::string();
        EXPECT_EQ(ResultCsvRow(record),
                  "百度,1,k," + std::to_string(c.index) + "," + pages + ",s," + c.competition +
                      ",2026-03-01 08:05:59,\r\n")
            << c.name;
    }
}

// A keyword whose page came without its data keeps its row with the stand-in, listed or
// filtered, and says why the value is no measurement.
TEST(ResultCsv, StatusCellSaysWhenAPageHadNoData)
{
    const FailureCause noData{FailureKind::UnexpectedPage, 0, "index.baidu.com", {}};
    ResultRecord listed = Level(1, "tail", 1, {"s"});
    listed.cause = noData;
    ResultRecord filtered = listed;
    filtered.status = RecordStatus::Filtered;
    filtered.pageCount.reset();
    ResultRecord noCount = Level(1, "zero", 900, {"s"});
    noCount.pageCount = 0;
    noCount.cause = FailureCause{FailureKind::UnexpectedPage, 0, "www.baidu.com", {}};
    EXPECT_EQ(ResultCsvRow(listed), "百度,1,tail,1,42,s,,,无今日数据\r\n");
    EXPECT_EQ(ResultCsvRow(filtered), "百度,1,tail,1,,s,,,低指数已过滤：无今日数据\r\n");
    EXPECT_EQ(ResultCsvRow(noCount), "百度,1,zero,900,0,s,,,无今日数据\r\n");
}

}  // namespace

TEST(ResultCsv, AResumedBatchKeepsTheRowsOfItsEarlierSeedsOnly)
{
    const ResultRecord record = Level(1, "kw", 500, {});
    // The second seed has a line break inside its quoted cell, so rows cannot be found by
    // splitting at line ends; the third needs the apostrophe guard.
    const QString seeds[] = {QStringLiteral("a"), QStringLiteral("b,\r\n\"c\""),
                             QStringLiteral("=d"), QStringLiteral("e")};
    const std::string header = ResultCsvHeader({QStringLiteral("种子")});
    std::string csv = header;
    std::vector<std::size_t> ends;  // after each seed's rows
    for (const QString &seed : seeds) {
        // Two rows for each seed, so that a cut can fall between rows of the same seed.
        csv += ResultCsvRow(record, {seed}) + ResultCsvRow(record, {seed});
        ends.push_back(csv.size());
    }
    const struct
    {
        const char *name;
        std::string csv;
        QStringList kept;
        // Bytes to keep from the start of the file, or nothing if the header differs. Keeping
        // stops at the first row of a seed not in the list: with a and e kept, the rows of b end
        // it at ends[0], and e's rows further on are lost. In the case cut short, the last LF is
        // missing, so b keeps only its first, complete row.
        std::optional<std::size_t> length;
    } cases[] = {
        {"no seed kept", csv, {}, header.size()},
        {"the first", csv, {seeds[0]}, ends[0]},
        {"quoted and guarded cells", csv, {seeds[0], seeds[1], seeds[2]}, ends[2]},
        {"a later seed's rows are not kept", csv, {seeds[0], seeds[3]}, ends[0]},
        {"a row cut short",
         csv.substr(0, ends[1] - 1),
         {seeds[0], seeds[1]},
         ends[0] + ResultCsvRow(record, {seeds[1]}).size()},
        {"another header", "x" + csv, {seeds[0]}, std::nullopt},
    };
    for (const auto &[name, bytes, kept, length] : cases)
        EXPECT_EQ(KeptCsvLength(bytes, header, kept), length) << name;
}
