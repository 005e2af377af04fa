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
    if (i >= int(links.size()))
        return std::nullopt;
    const fsArray parts = SplitByMarker(links[std::size_t(i)], "ie=gb2312", 2);
    if (parts.size() < 2)
        return std::nullopt;
    return TextBetween(parts[1], "\">", "</");
}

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

std::string Tbdthread::SearchPage(const std::string &keyword) const
{
    return FetchPage(SearchSite::BaiduSearch, "/s?wd=" + keyword, kBlockStart);
}

CrawlWorker::BodyEnd Tbdthread::CrawlBody()
{
    const std::string typed = Control().ReadTypedKeyword();
    const std::string encoded = Control().ReadEncodedKeyword();
    ResultRecord seed = NewRecord(0, typed, {});
    seed.query = encoded;
    KeywordPass seedPass{std::move(seed)};
    // Outside the passes: a failure here ends the run with the error line.
    LookUpIndex(seedPass);
    List(seedPass, " @ " + typed + kSeedIndexText + std::to_string(seedPass.record->indexValue));

    const std::string page = SearchPage(Control().ReadEncodedKeyword());
    if (!HasRelatedBlock(page))
        return BodyEnd::Completed;
    const fsArray links = RelatedLinks(page);
    for (int i = 0; i < kPassesPerLevel; ++i) {
        if (StopCheck())
            return BodyEnd::Stopped;
        FirstLevelPass(links, i, {typed});
    }
    return BodyEnd::Completed;
}

std::optional<ResultRecord> Tbdthread::KeywordAt(const fsArray &links, int i, int level,
                                                 const Origin &origin) const
{
    const auto keyword = TakeKeyword(links, i);
    if (!keyword)
        return std::nullopt;
    return NewRecord(level, *keyword, origin);
}

void Tbdthread::FirstLevelPass(const fsArray &links, int i, const Origin &origin)
{
    RunPass(KeywordAt(links, i, 1, origin), [&](KeywordPass &pass) {
        WaitInterval(pass, SearchSite::BaiduIndex);
        if (!pass.record)
            return;
        StepProgress();
        if (!LookUpUnlessFiltered(pass))
            return;
        const ResultRecord &record = *pass.record;
        const std::int32_t depth = ReadDepth(pass);
        List(pass,
             ResultLine(" > ", SpacesAsPercent20(record.keyword), record.indexValue,
                        *record.pageCount));
        ScrollToLastLine();
        if (depth > 1)
            CrawlSecondLevel(record.query, Extended(origin, record.keyword));
    });
}

void Tbdthread::CrawlSecondLevel(const std::string &keyword, const Origin &origin)
{
    std::string page;
    try {
        page = SearchPage(keyword);
    } catch (...) {
        // A level-2 page that cannot be had leaves its level-1 keyword without descendants.
        return;
    }
    WalkDeeperLevel(page, &Tbdthread::SecondLevelPass, origin);
}

void Tbdthread::WalkDeeperLevel(const std::string &page, Pass pass, const Origin &origin)
{
    if (!HasRelatedBlock(page))
        return;
    const fsArray links = RelatedLinks(page);
    for (int i = 0; i < kPassesPerLevel; ++i) {
        if (StopCheck())
            return;
        (this->*pass)(links, i, origin);
    }
}

void Tbdthread::SecondLevelPass(const fsArray &links, int i, const Origin &origin)
{
    RunPass(KeywordAt(links, i, 2, origin), [&](KeywordPass &pass) {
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
            CrawlThirdLevel(record.query, Extended(origin, record.keyword));
    });
}

void Tbdthread::CrawlThirdLevel(const std::string &keyword, const Origin &origin)
{
    // A failure to get this page ends the calling level-2 pass.
    WalkDeeperLevel(SearchPage(keyword), &Tbdthread::ThirdLevelPass, origin);
}

void Tbdthread::ThirdLevelPass(const fsArray &links, int i, const Origin &origin)
{
    RunPass(KeywordAt(links, i, 3, origin), [&](KeywordPass &pass) {
        if (!pass.record)
            return;
        LookUpIndex(pass);
        // An index page without today's row reads as 1: such keywords, and negative values, go.
        const std::int32_t index = pass.record->indexValue;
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
