/*
 * Fetches Sogou's hint page for the seed once and runs one pass for each row it may hold. A pass
 * waits, steps the progress, looks the keyword up and lists it unless it is filtered. The hints
 * come from Sogou, but the wait before each lookup is the one for Baidu's index site. There are no
 * deeper levels, so the depth setting is not read here.
 */
#include "Tsogou.h"

#include <cstdint>

#include "crawl/KeywordForms.h"
#include "crawl/RunTexts.h"

namespace {

constexpr int kPasses = 100;

// "<th>被搜索次数</th>"
const std::string kTableHeader = "<th>\xb1\xbb\xcb\xd1\xcb\xf7\xb4\xce\xca\xfd</th>";
const std::string kTableEnd = "<div id=\"search-box2\">";

}  // namespace

Tsogouthread::Tsogouthread(std::shared_ptr<RunControl> control, Sites sites,
                           std::shared_ptr<SiteRefusals> refusals)
    : CrawlWorker(Engine::Sogou, std::move(control), std::move(sites), std::move(refusals))
{
}

std::string Tsogouthread::WaitingLine() const
{
    return kSogouWaitingLine;
}

CrawlWorker::BodyEnd Tsogouthread::CrawlBody()
{
    ResultRecord seed = NewRecord(0, Control().ReadTypedKeyword(), {});
    seed.query = Control().ReadEncodedKeyword();
    const std::string page = FetchPage(
        SearchSite::Sogou, "/websearch/morehint.jsp?query=" + seed.query, kTableHeader, seed);
    // A page without the table ends the run as completed, with no passes.
    if (page.find(kTableHeader) == std::string::npos)
        return BodyEnd::Completed;
    // Piece 0 is the rest of the header row; piece k is the k-th hint row.
    const fsArray rows =
        SplitByMarker(TextBetween(page, kTableHeader, kTableEnd), "<tr>", kPasses + 1);
    const Origin origin{seed.keyword};
    for (int i = 1; i <= kPasses; ++i) {
        if (StopCheck())
            return BodyEnd::Stopped;
        KeywordPass pass;
        // Rows past the table's end still get a pass, without a record: with 30 hint rows, passes
        // 31 to 100 carry no keyword.
        if (i < int(rows.size())) {
            pass.record = NewRecord(
                1, TextBetween(rows[std::size_t(i)], "target=\"_blank\">", "</a>"), origin);
        }
        Pass(std::move(pass));
    }
    return BodyEnd::Completed;
}

void Tsogouthread::Retry(const ResultRecord &failed)
{
    // The hint page is the only page here, so its failure means starting over from the seed.
    if (failed.failedLookup == Lookup::Page)
        CrawlBody();
    else
        Pass(RetryPass(failed));
}

void Tsogouthread::Pass(KeywordPass start)
{
    RunPass(std::move(start), [&](KeywordPass &pass) {
        WaitInterval(pass, SearchSite::BaiduIndex);
        // Stepped before the test, so passes without a keyword move the progress too.
        StepProgress();
        if (!pass.record)
            return;
        if (!LookUpUnlessFiltered(pass))
            return;
        const ResultRecord &kept = *pass.record;
        List(pass,
             ResultLine(" > ", SpacesAsPercent20(kept.keyword), kept.indexValue, *kept.pageCount));
        ScrollToLastLine();
    });
}
