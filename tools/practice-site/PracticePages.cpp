/*
 * Builds each answer body by appending fixed markup, GBK text constants and figures from the graph
 * to one string. PageStart opens the GBK pages, and the page functions then add their blocks,
 * leaving out a block when the graph has nothing for it. Nothing is stored between calls, so the
 * same graph and keyword give the same bytes again.
 */
#include "PracticePages.h"

#include "practice-site/PracticeGbk.h"
#include "practice-site/QueryKeyword.h"

namespace {
constexpr std::string_view kHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
    "<title>";
constexpr std::size_t kRowLength = 5;

std::string PageStart(std::string_view title)
{
    std::string page(kHead);
    page += title;
    page += "</title></head><body>\n";
    return page;
}

std::string GroupThousands(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. For 1234567
        // that is before index 1 (six left) and index 4 (three left), giving 1,234,567. The i > 0
        // test keeps 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// The links sit five to a row as on the real page; the reader of the block cuts at each
// link's end, so the row breaks must never hold "ie=gb2312".
std::string RelatedBlock(const std::vector<std::string> &related)
{
    std::string block = "<table id=\"rs\"><tr><td class=\"tt\">";
    block += gbk::kRelatedSearches;
    block += "</td></tr><tr>";
    for (std::size_t i = 0; i < related.size(); ++i) {
        // Ten links make two rows: the break comes before the sixth and none after the tenth,
        // since the closing tag follows the loop.
        if (i > 0 && i % kRowLength == 0)
            block += "</tr><tr>";
        block += "<td><a href=\"/s?wd=";
        block += EncodeQueryKeyword(related[i]);
        block += "&ie=gb2312\">";
        // The link text is the raw GBK keyword, while the href holds its encoded form. It can go
        // in without HTML escaping because the graph's keywords contain no "<", ">" or "&".
        block += related[i];
        block += "</a></td>";
    }
    block += "</tr><tr><td>&nbsp;</td></tr></table>\n";
    return block;
}
}  // namespace

std::string FormatPageCount(std::int32_t count)
{
    // 999 stays "999", while 1000 becomes "1,000" with the prefix in front, so a reader has to
    // cope with both shapes.
    if (count < 1000)
        return std::to_string(count);
    return std::string(gbk::kAbout) + GroupThousands(count);
}

std::string SearchPage(const PracticeGraph &graph, std::string_view keyword)
{
    // The keyword itself is never echoed: its bytes, read out of step, could look like a marker.
    std::string page = PageStart(gbk::kBaiduSearch);
    page += "<div id=\"content_left\">\n";
    if (const std::int32_t count = graph.PageCount(keyword); count > 0) {
        page += "<div class=\"nums\">";
        page += gbk::kFoundPages;
        page += FormatPageCount(count);
        page += gbk::kPagesTook;
        page += graph.SearchSeconds(keyword);
        page += gbk::kSeconds;
        page += "</div>\n";
    }
    page += "</div>\n";
    if (const auto related = graph.Related(keyword); !related.empty())
        page += RelatedBlock(related);
    page += "</body></html>\n";
    return page;
}

std::string IndexPage(const PracticeGraph &graph, std::string_view keyword)
{
    // Without a row for today this is 1, not 0, so the older rows below then both show 0.
    const std::int32_t today = graph.IndexValue(keyword);
    std::string page = PageStart(gbk::kBaiduIndex);
    page += "<table class=\"idx\">";
    // The TdNow class appears on this row only. When the row is missing, the week row comes first
    // in the table, but its cell carries no such class.
    if (graph.HasIndexRow(keyword)) {
        page += "<tr><td>";
        page += gbk::kToday;
        page += "</td><td class=\"TdNow\">";
        page += std::to_string(today);
        page += "</td></tr>";
    }
    // The older rows only have to follow today's; their values merely look plausible.
    page += "<tr><td>1";
    page += gbk::kWeek;
    page += "</td><td>";
    // About five sixths of today's value, each part rounded down: 300 gives 150 + 100 = 250, and
    // the month row gives 150. Dividing before adding also keeps large values from overflowing, as
    // multiplying by five first could.
    page += std::to_string(today / 2 + today / 3);
    page += "</td></tr><tr><td>1";
    page += gbk::kMonth;
    page += "</td><td>";
    page += std::to_string(today / 2);
    page += "</td></tr></table>\n</body></html>\n";
    return page;
}

std::string HintsPage(const PracticeGraph &graph, std::string_view keyword)
{
    std::string page = PageStart(gbk::kSogouSearch);
    if (const auto hints = graph.Hints(keyword); !hints.empty()) {
        page += "<div class=\"hint\"><table><tr><th>";
        page += gbk::kRelatedSearches;
        page += "</th><th>";
        page += gbk::kSearchedTimes;
        page += "</th></tr>\n";
        for (const std::string &hint : hints) {
            page += "<tr><td><a href=\"/web?query=";
            page += EncodeQueryKeyword(hint);
            page += "\" target=\"_blank\">";
            page += hint;
            page += "</a></td><td>";
            // The count depends on the hint and not on the page's keyword, so a hint listed under
            // two keywords shows the same number on both pages.
            page += std::to_string(graph.HintSearchCount(hint));
            page += "</td></tr>\n";
        }
        page += "</table></div>\n";
    }
    // Written with or without a table, so a page with no hints still ends in the search box.
    page += "<div id=\"search-box2\"><form action=\"/websearch/morehint.jsp\">"
            "<input name=\"query\"></form></div>\n</body></html>\n";
    return page;
}

std::string LoginPage()
{
    // The title is the same as the real index page's; what tells the two apart is the form in
    // place of the table, and the 403 status BlockedAnswer sends with it.
    std::string page = PageStart(gbk::kBaiduIndex);
    page += "<form action=\"/login\"><p>";
    page += gbk::kPleaseLogIn;
    page += "</p><input name=\"user\"><input name=\"password\" type=\"password\"></form>\n"
            "</body></html>\n";
    return page;
}

std::string NotFoundPage()
{
    return "<html><head><title>404 Not Found</title></head><body><h1>404 Not Found</h1>"
           "</body></html>\n";
}

std::string ServerErrorPage()
{
    return "<html><head><title>500 Internal Server Error</title></head><body>"
           "<h1>500 Internal Server Error</h1></body></html>\n";
}
