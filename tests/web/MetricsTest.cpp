#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "support/LoopbackServer.h"
#include "web/Metrics.h"
#include "web/NumberReading.h"
#include "web/PageError.h"

using namespace std::chrono_literals;

namespace {

// GBK bytes of the page texts; the characters are in the comments.
const std::string kFound = "\xd5\xd2\xb5\xbd\xcf\xe0\xb9\xd8\xcd\xf8\xd2\xb3";  // 找到相关网页
const std::string kAbout = "\xd4\xbc";  // 约
const std::string kPagesEnd = "\xc6\xaa\xa3\xac\xd3\xc3\xca\xb1";  // 篇，用时
const std::string kToday = "\xbd\xf1\xc8\xd5";  // 今日
const std::string kWeek = "1\xd6\xdc";  // 1周

// Points both Baidu hosts at the one test server, so either metric can be called with the same
// settings.
Sites SitesAt(const LoopbackServer &server)
{
    Sites sites;
    sites.baiduHost = server.HostPort();
    sites.indexHost = server.HostPort();
    // Bounds the time a test can hang if the server does not answer as scripted.
    sites.limits.wait = 1500ms;
    return sites;
}

// Wraps a body in a complete 200 answer.
ScriptedAnswer Page(const std::string &body)
{
    ScriptedAnswer answer;
    answer.bytes = HttpAnswer(200, body);
    return answer;
}

// Shared by both tables; the page is the whole response body.
struct MetricCase
{
    const char *name;
    std::string page;
    std::optional<std::int32_t> value;  // nullopt: the metric fails with ConversionError
};

// Prints the name only, which keeps GBK bytes out of the test output.
void PrintTo(const MetricCase &c, std::ostream *out)
{
    *out << c.name;
}

class PageCount : public testing::TestWithParam<MetricCase>
{
};

TEST_P(PageCount, IsReadFromTheResultsLine)
{
    const MetricCase &c = GetParam();
    // The handler refers to the case by reference. That is sound because the parameter outlives
    // this local server.
    LoopbackServer server([&c](const RecordedRequest &) { return Page(c.page); });
    if (c.value)
        EXPECT_EQ(GetBaiduPageCount(SitesAt(server), "kw"), *c.value);
    else
        EXPECT_THROW(GetBaiduPageCount(SitesAt(server), "kw"), ConversionError);
}

// The limits are tested from both sides. 2,147,483,647 is the largest std::int32_t and is read,
// while one more must throw. In CountTextOf64Bytes, 62 commas and two digits make 64 bytes and
// still give 57, while 101 bytes are refused although only a 1 would be left without the commas. A
// missing results line gives 0, but a results line without its end marker is an error.
INSTANTIATE_TEST_SUITE_P(
    Metrics, PageCount,
    testing::Values(
        MetricCase{"AboutAndCommas",
                   "<p>" + kFound + kAbout + "1,230,000" + kPagesEnd + "0.002s</p>", 1230000},
        MetricCase{"PlainNumber", kFound + "57" + kPagesEnd, 57},
        MetricCase{"BlanksAndLineBreaksTrimmed", kFound + kAbout + "\r\n  57 \t" + kPagesEnd, 57},
        MetricCase{"NoResultsLine", "<html>nothing found</html>", 0},
        MetricCase{"EmptyPage", "", 0},
        MetricCase{"AboveInt32", kFound + "2,147,483,648" + kPagesEnd, std::nullopt},
        MetricCase{"Int32Max", kFound + "2,147,483,647" + kPagesEnd, 2147483647},
        MetricCase{"NotANumber", kFound + kAbout + "12" + "\xcd\xf2" /* 万 */ + kPagesEnd,
                   std::nullopt},
        MetricCase{"NoEndMarker", kFound + "57 pages", std::nullopt},
        // However many separators: a count text longer than any number is none.
        MetricCase{"CountTextLongerThanANumber", kFound + std::string(100, ',') + "1" + kPagesEnd,
                   std::nullopt},
        MetricCase{"CountTextOf64Bytes", kFound + std::string(62, ',') + "57" + kPagesEnd, 57}),
    [](const auto &info) { return std::string(info.param.name); });

class IndexValue : public testing::TestWithParam<MetricCase>
{
};

TEST_P(IndexValue, IsReadFromTodaysCell)
{
    const MetricCase &c = GetParam();
    LoopbackServer server([&c](const RecordedRequest &) { return Page(c.page); });
    if (c.value)
        EXPECT_EQ(GetBaiduIndex(SitesAt(server), "kw"), *c.value);
    else
        EXPECT_THROW(GetBaiduIndex(SitesAt(server), "kw"), ConversionError);
}

// Built from kToday, so it must be defined after it: strings at namespace scope in one file are
// initialised in the order of their definitions.
const std::string kTodayRow = "<tr><td>" + kToday + "</td><td class=\"TdNow\">";
const std::string kWeekRow = "<tr><td>" + kWeek + "</td><td>999</td></tr>";

// No row for today gives 1, not an error, but a row for today without a week row after it throws.
// Unlike in the page count, a comma makes the number unreadable. In RowWithoutCellMarker, 4 + 4 +
// 5 + 13 = 26 bytes stand before the 42, so it begins at the 27th byte.
INSTANTIATE_TEST_SUITE_P(
    Metrics, IndexValue,
    testing::Values(
        MetricCase{"TodaysCell", "<table>" + kTodayRow + "1234</td></tr>" + kWeekRow + "</table>",
                   1234},
        MetricCase{"BlanksTrimmed", kTodayRow + " 56\n</td></tr>" + kWeekRow, 56},
        MetricCase{"NoRowForToday", "<table>" + kWeekRow + "</table>", 1},
        MetricCase{"NoWeekRow", kTodayRow + "1234</td></tr>", std::nullopt},
        MetricCase{"WeekRowBeforeToday", kWeekRow + kTodayRow + "1234</td></tr>" + kWeekRow,
                   std::nullopt},
        MetricCase{"CommaIsNotRemoved", kTodayRow + "1,234</td></tr>" + kWeekRow, std::nullopt},
        // The row test passes but the cell marker is missing: the cut starts at byte 27.
        MetricCase{"RowWithoutCellMarker",
                   "<td>" + kToday + "</td>" + std::string(13, 'x') + "42</td>" + "<td>" + kWeek +
                       "</td>",
                   42}),
    [](const auto &info) { return std::string(info.param.name); });

// A page of the site asked without the marker its value is read at keeps the stand-in (1 for
// the index, 0 for the page count), is no measurement and says why: no data, and no refusal,
// whatever else the page holds (the week's row, a login form, nothing at all).
TEST(Metrics, APageWithoutItsDataKeepsTheStandInAndSaysSo)
{
    struct
    {
        std::string page;
        bool measured;
    } const cases[] = {{"<table>" + kWeekRow + "</table>", false},
                       {"<html>\xd4\xdd\xce\xde\xca\xfd\xbe\xdd</html>" /* 暂无数据 */, false},
                       {"<html><form>login</form></html>", false},
                       {"", false},
                       {kTodayRow + "1234</td></tr>" + kWeekRow, true},
                       {kFound + "57" + kPagesEnd, true}};
    for (const auto &c : cases) {
        LoopbackServer server([&c](const RecordedRequest &) { return Page(c.page); });
        const Sites sites = SitesAt(server);
        const IndexReading index = ReadBaiduIndex(sites, "kw");
        const PageCountReading count = ReadBaiduPageCount(sites, "kw");
        const bool isIndexPage = c.page.find(kToday) != std::string::npos;
        const bool isCountPage = c.page.find(kFound) != std::string::npos;
        for (const auto &[measured, value, standIn, site, cause] :
             {std::tuple(index.measured, index.value, 1, SearchSite::BaiduIndex, index.cause),
              std::tuple(count.measured, count.value, 0, SearchSite::BaiduSearch, count.cause)}) {
            const bool shown = site == SearchSite::BaiduIndex ? isIndexPage : isCountPage;
            EXPECT_EQ(measured, shown) << c.page;
            ASSERT_EQ(cause.has_value(), !shown) << c.page;
            if (shown)
                continue;
            EXPECT_EQ(value, standIn) << c.page;
            EXPECT_EQ(cause->kind, FailureKind::UnexpectedPage);
            EXPECT_FALSE(IsBlocked(*cause));
            EXPECT_EQ(cause->address, server.HostPort());
            EXPECT_EQ(cause->site, site);
        }
    }
}

// A number outside the 32 bits is too large, not "not a number"; a text with any other byte
// is not a number however long it is.
TEST(Metrics, ANumberAboveTheRangeIsTooLarge)
{
    struct
    {
        std::string page;
        FailureKind kind;
    } const cases[] = {
        {kFound + "2,147,483,648" + kPagesEnd, FailureKind::TooLarge},
        {kFound + kAbout + "99,999,999,999" + kPagesEnd, FailureKind::TooLarge},
        {kTodayRow + "4294967296</td></tr>" + kWeekRow, FailureKind::TooLarge},
        {kTodayRow + "0x100000000</td></tr>" + kWeekRow, FailureKind::TooLarge},
        {kTodayRow + "-2147483649</td></tr>" + kWeekRow, FailureKind::TooLarge},
        {kFound + "99999999999x" + kPagesEnd, FailureKind::NotANumber},
        {kTodayRow + "12\xcd\xf2</td></tr>" + kWeekRow, FailureKind::NotANumber},
    };
    for (const auto &c : cases) {
        LoopbackServer server([&c](const RecordedRequest &) { return Page(c.page); });
        const Sites sites = SitesAt(server);
        try {
            if (c.page.find(kFound) != std::string::npos)
                GetBaiduPageCount(sites, "kw");
            else
                GetBaiduIndex(sites, "kw");
            ADD_FAILURE() << c.page << " was read";
        } catch (const ConversionError &error) {
            EXPECT_EQ(error.Cause().kind, c.kind) << c.page;
            EXPECT_EQ(error.Cause().address, server.HostPort()) << c.page;
            // A quoted page text is GBK until the crawl makes it text; digits need nothing.
            EXPECT_EQ(error.Cause().detailInGbk, c.kind == FailureKind::NotANumber) << c.page;
        }
    }
}

TEST(Metrics, RequestTheirEndpointsWithTheSiteAsReferer)
{
    // An empty page is enough here: it makes the metrics return 0 and 1 without throwing, so both
    // requests are made and recorded.
    LoopbackServer server([](const RecordedRequest &) { return Page(""); });
    const Sites sites = SitesAt(server);
    // One keyword is already percent-encoded and the other is raw GBK. Both are expected in the
    // request target byte for byte, with no further encoding.
    EXPECT_EQ(GetBaiduPageCount(sites, "%CA%D6%BB%FA"), 0);
    EXPECT_EQ(GetBaiduIndex(sites, "\xca\xd6\xbb\xfa"), 1);
    const auto requests = server.Requests();
    // Stops the test before the indexing below if a request is missing.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/s?wd=%CA%D6%BB%FA");
    EXPECT_EQ(requests[1].target, "/main/word.php?word=\xca\xd6\xbb\xfa");
    for (const auto &request : requests)
        EXPECT_EQ(request.Header("Referer"), "http://" + server.HostPort() + "/");
    EXPECT_EQ(server.ConnectionCount(), 2) << "each metric opens a connection of its own";
}

TEST(Metrics, FailWhenTheirPageRequestFails)
{
    // Wrapped to a common signature so that both metrics go through the same two failures.
    const std::function<std::int32_t(const Sites &)> metrics[] = {
        [](const Sites &sites) { return GetBaiduIndex(sites, "kw"); },
        [](const Sites &sites) { return GetBaiduPageCount(sites, "kw"); }};
    for (const auto &metric : metrics) {
        LoopbackServer missing([](const RecordedRequest &) {
            ScriptedAnswer answer;
            answer.bytes = HttpAnswer(404, "");
            return answer;
        });
        EXPECT_THROW(metric(SitesAt(missing)), HttpStatusError);

        LoopbackServer silent([](const RecordedRequest &) {
            ScriptedAnswer answer;
            // This server accepts the request but sends nothing, so only the client's own time
            // limit can end the call.
            answer.silent = true;
            return answer;
        });
        Sites sites = SitesAt(silent);
        // Shorter than the 1500ms of SitesAt, because here the whole wait is spent for each
        // metric.
        sites.limits.wait = 300ms;
        EXPECT_THROW(metric(sites), PageError);
    }
}

}  // namespace
