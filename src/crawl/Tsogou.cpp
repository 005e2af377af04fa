#include "Tsogou.h"

#include <cstdint>

#include "crawl/KeywordForms.h"
#include "crawl/RunTexts.h"
#include "web/Metrics.h"

namespace {

constexpr int kPasses = 100;

// "<th>被搜索次数</th>"
const std::string kTableHeader = "<th>\xb1\xbb\xcb\xd1\xcb\xf7\xb4\xce\xca\xfd</th>";
const std::string kTableEnd = "<div id=\"search-box2\">";

}  // namespace

Tsogouthread::Tsogouthread(std::shared_ptr<RunControl> control, Sites sites)
    : CrawlWorker(Engine::Sogou, std::move(control), std::move(sites))
{
}

std::string Tsogouthread::WaitingLine() const
{
    return kSogouWaitingLine;
}

CrawlWorker::BodyEnd Tsogouthread::CrawlBody()
{
    const Origin origin{Control().ReadTypedKeyword()};
    const std::string page =
        FetchPage(SitesInUse().SogouBase(),
                  "/websearch/morehint.jsp?query=" + Control().ReadEncodedKeyword());
    if (page.find(kTableHeader) == std::string::npos)
        return BodyEnd::Completed;
    // Piece 0 is the rest of the header row; piece k is the k-th hint row.
    const fsArray rows =
        SplitByMarker(TextBetween(page, kTableHeader, kTableEnd), "<tr>", kPasses + 1);
    for (int i = 1; i <= kPasses; ++i) {
        if (StopCheck())
            return BodyEnd::Stopped;
        RunPassSilently([&] { Pass(rows, i, origin); });
    }
    return BodyEnd::Completed;
}

void Tsogouthread::Pass(const fsArray &rows, int i, const Origin &origin)
{
    WaitInterval();
    StepProgress();
    if (i >= int(rows.size()))
        return;
    const std::string keyword = TextBetween(rows[std::size_t(i)], "target=\"_blank\">", "</a>");
    const std::string query = QueryKeyword(keyword);
    const std::int32_t index = GetBaiduIndex(SitesInUse(), query);
    if (DroppedByFilter(index))
        return;
    const std::int32_t pages = GetBaiduPageCount(SitesInUse(), query);
    AddLine(ResultLine(" > ", SpacesAsPercent20(keyword), index, pages),
            {.level = 1,
             .keyword = keyword,
             .query = query,
             .indexValue = index,
             .pageCount = pages,
             .origin = origin});
    ScrollToLastLine();
}
