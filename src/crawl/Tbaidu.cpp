/*
 * Crawls Baidu's related searches from the seed down, finishing each keyword's descendants before
 * its next sibling. CrawlBody looks up and lists the seed, then runs the first-level passes; a
 * listed keyword fetches its own result page if the depth allows, and WalkDeeperLevel runs the
 * next level's passes on it. Each pass does its work inside RunPass and carries one keyword's
 * record, or none where the page had no such link. Retry enters the same methods at the point that
 * failed.
 */
#include "Tbaidu.h"

#include <cstdint>
#include <optional>

#include "crawl/KeywordForms.h"
#include "crawl/RunTexts.h"
#include "web/Metrics.h"

namespace {

constexpr int kPassesPerLevel = 10;

// ">相关搜索</td>"
const std::string kBlockStart = ">\xcf\xe0\xb9\xd8\xcb\xd1\xcb\xf7</td>";
const std::string kBlockEnd = "<tr><td>&nbsp;</td></tr></table>";

bool HasRelatedBlock(const std::string &page)
{
    return page.find(kBlockStart) != std::string::npos;
}

// The related-search links of a page; link i lies in piece i.
fsArray RelatedLinks(const std::string &page)
{
    return SplitByMarker(TextBetween(page, kBlockStart, kBlockEnd), "a></td>", kPassesPerLevel);
}

std::optional<std::string> TakeKeyword(const fsArray &links, int i)
{
    // A page with fewer links than passes is no error: the passes past its end run without a
    // keyword.
    if (i >= int(links.size()))
        return std::nullopt;
    const fsArray parts = SplitByMarker(links[std::size_t(i)], "ie=gb2312", 2);
    if (parts.size() < 2)
        return std::nullopt;
    return TextBetween(parts[1], "\">", "</");
}

// The list is taken by value, so the caller's origin stays as it was and siblings do not see each
// other's keywords.
Origin Extended(Origin origin, const std::string &keyword)
{
    origin.push_back(keyword);
    return origin;
}

}  // namespace

Tbdthread::Tbdthread(std::shared_ptr<RunControl> control, Sites sites,
                     std::shared_ptr<SiteRefusals> refusals)
    : CrawlWorker(Engine::Baidu, std::move(control), std::move(sites), std::move(refusals))
{
}

std::string Tbdthread::WaitingLine() const
{
    return kBaiduWaitingLine;
}

std::string Tbdthread::SearchPage(const ResultRecord &of) const
{
    return FetchPage(SearchSite::BaiduSearch, "/s?wd=" + of.query, kBlockStart, of);
}

CrawlWorker::BodyEnd Tbdthread::CrawlBody()
{
    const std::string typed = Control().ReadTypedKeyword();
    ResultRecord seed = NewRecord(0, typed, {});
    seed.query = Control().ReadEncodedKeyword();
    // The pass gets a copy. `seed` keeps its query for the page request below and for the failure
    // note.
    KeywordPass seedPass{seed};
    // Outside the passes: a failure here ends the run with the error line.
    try {
        LookUpIndex(seedPass);
    } catch (...) {
        // Nothing of the run was found: a retry starts it again from the seed.
        NotePageFailure(seed, CauseOf(std::current_exception()));
        throw;
    }
    // Listed before the result page is asked for, so the seed's index shows even when that page
    // cannot be had.
    List(seedPass, " @ " + typed + kSeedIndexText + std::to_string(seedPass.record->indexValue));

    const std::string page = SearchPage(seed);
    if (!HasRelatedBlock(page))
        return BodyEnd::Completed;
    const fsArray links = RelatedLinks(page);
    for (int i = 0; i < kPassesPerLevel; ++i) {
        if (StopCheck())
            return BodyEnd::Stopped;
        FirstLevelPass(KeywordPass{KeywordAt(links, i, 1, {typed})});
    }
    return BodyEnd::Completed;
}

// What failed decides what is repeated. A failed lookup runs the keyword's own pass again, which
// goes on to the levels below as in the crawl. A failed page repeats only the walk below the
// keyword, without listing the keyword itself again; for the seed that means the whole crawl.
void Tbdthread::Retry(const ResultRecord &failed)
{
    if (failed.failedLookup != Lookup::Page) {
        constexpr Pass kPasses[] = {&Tbdthread::FirstLevelPass, &Tbdthread::SecondLevelPass,
                                    &Tbdthread::ThirdLevelPass};
        // Guards the table, which is indexed by level - 1: level 2 picks entry 1, SecondLevelPass.
        if (failed.level >= 1 && failed.level <= 3)
            (this->*kPasses[failed.level - 1])(RetryPass(failed));
        return;
    }
    if (failed.level == 0) {
        CrawlBody();
    } else if (failed.level == 1) {
        CrawlSecondLevel(failed);
    } else if (failed.level == 2) {
        // CrawlThirdLevel lets a page failure through, unlike CrawlSecondLevel, so it has to be
        // caught here.
        try {
            CrawlThirdLevel(failed);
        } catch (...) {
            // Noted as a failed page again, as in the crawl.
        }
    }
}

std::optional<ResultRecord> Tbdthread::KeywordAt(const fsArray &links, int i, int level,
                                                 const Origin &origin) const
{
    const auto keyword = TakeKeyword(links, i);
    if (!keyword)
        return std::nullopt;
    return NewRecord(level, *keyword, origin);
}

void Tbdthread::FirstLevelPass(KeywordPass start)
{
    RunPass(std::move(start), [&](KeywordPass &pass) {
        // The wait comes before the test, so a pass without a keyword waits too.
        WaitInterval(pass, SearchSite::BaiduIndex);
        if (!pass.record)
            return;
        // Stepped before the lookups, so a keyword that is then filtered or fails has still moved
        // the progress on.
        StepProgress();
        if (!LookUpUnlessFiltered(pass))
            return;
        const ResultRecord &record = *pass.record;
        const std::int32_t depth = ReadDepth(pass);
        List(pass,
             ResultLine(" > ", SpacesAsPercent20(record.keyword), record.indexValue,
                        *record.pageCount));
        ScrollToLastLine();
        // Depth 1 ends here, 2 adds the second level, and 3 also passes the test in
        // SecondLevelPass and reaches the third.
        if (depth > 1)
            CrawlSecondLevel(record);
    });
}

void Tbdthread::CrawlSecondLevel(const ResultRecord &above)
{
    // Declared outside the try so that only the fetch is guarded; what the walk below throws still
    // reaches the caller.
    std::string page;
    try {
        page = SearchPage(above);
    } catch (...) {
        // A level-2 page that cannot be had leaves its level-1 keyword without descendants.
        return;
    }
    WalkDeeperLevel(page, &Tbdthread::SecondLevelPass, 2, Extended(above.origin, above.keyword));
}

void Tbdthread::WalkDeeperLevel(const std::string &page, Pass pass, int level, const Origin &origin)
{
    if (!HasRelatedBlock(page))
        return;
    const fsArray links = RelatedLinks(page);
    for (int i = 0; i < kPassesPerLevel; ++i) {
        // A stop leaves this level only. The loops above make their own check before their next
        // pass.
        if (StopCheck())
            return;
        (this->*pass)(KeywordPass{KeywordAt(links, i, level, origin)});
    }
}

void Tbdthread::SecondLevelPass(KeywordPass start)
{
    RunPass(std::move(start), [&](KeywordPass &pass) {
        WaitInterval(pass, SearchSite::BaiduIndex);
        if (!pass.record)
            return;
        if (!LookUpUnlessFiltered(pass))
            return;
        const ResultRecord &record = *pass.record;
        const std::int32_t depth = ReadDepth(pass);
        List(pass, ResultLine(" >> ", record.keyword, record.indexValue, *record.pageCount));
        ScrollToLastLine();
        if (depth > 2)
            CrawlThirdLevel(record);
    });
}

void Tbdthread::CrawlThirdLevel(const ResultRecord &above)
{
    // A failure to get this page ends the calling level-2 pass.
    WalkDeeperLevel(SearchPage(above), &Tbdthread::ThirdLevelPass, 3,
                    Extended(above.origin, above.keyword));
}

void Tbdthread::ThirdLevelPass(KeywordPass start)
{
    RunPass(std::move(start), [&](KeywordPass &pass) {
        if (!pass.record)
            return;
        // Unlike the levels above, the index is looked up before the wait, so a keyword dropped by
        // it costs neither the wait nor a page count request.
        LookUpIndex(pass);
        // An index page without today's row reads as 1: such keywords, and negative values, go.
        const std::int32_t index = pass.record->indexValue;
        // An index of 0 is let through here and left to DroppedByFilter; 1 and -1 go at once,
        // without asking DroppedByFilter.
        if (index != 0 && index <= 1)
            return Filter(pass);
        WaitInterval(pass, SearchSite::BaiduSearch);
        LookUpPageCount(pass);
        if (DroppedByFilter(index))
            return Filter(pass);
        List(pass, ResultLine(" >>> ", pass.record->keyword, index, *pass.record->pageCount));
        ScrollToLastLine();
    });
}
