#include "Tbaidu.h"

#include <cstdint>
#include <optional>

#include "crawl/KeywordForms.h"
#include "crawl/RunTexts.h"
#include "web/Metrics.h"
#include "web/NumberReading.h"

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

Tbdthread::Tbdthread(std::shared_ptr<RunControl> control, Sites sites)
    : CrawlWorker(Engine::Baidu, std::move(control), std::move(sites))
{
}

std::string Tbdthread::WaitingLine() const
{
    return kBaiduWaitingLine;
}

std::string Tbdthread::SearchPage(const std::string &keyword) const
{
    return FetchPage(SitesInUse().BaiduBase(), "/s?wd=" + keyword);
}

CrawlWorker::BodyEnd Tbdthread::CrawlBody()
{
    const std::string typed = Control().ReadTypedKeyword();
    const std::string encoded = Control().ReadEncodedKeyword();
    const std::int32_t seedIndex = GetBaiduIndex(SitesInUse(), encoded);
    AddLine(" @ " + typed + kSeedIndexText + std::to_string(seedIndex),
            {.level = 0,
             .keyword = typed,
             .query = encoded,
             .indexValue = seedIndex,
             .pageCount = std::nullopt,
             .origin = {}});

    const std::string page = SearchPage(Control().ReadEncodedKeyword());
    if (!HasRelatedBlock(page))
        return BodyEnd::Completed;
    const fsArray links = RelatedLinks(page);
    for (int i = 0; i < kPassesPerLevel; ++i) {
        if (StopCheck())
            return BodyEnd::Stopped;
        RunPassSilently([&] { FirstLevelPass(links, i, {typed}); });
    }
    return BodyEnd::Completed;
}

void Tbdthread::FirstLevelPass(const fsArray &links, int i, const Origin &origin)
{
    WaitInterval();
    const auto keyword = TakeKeyword(links, i);
    if (!keyword)
        return;
    const std::string query = QueryKeyword(*keyword);
    StepProgress();
    const std::int32_t index = GetBaiduIndex(SitesInUse(), query);
    if (DroppedByFilter(index))
        return;
    const std::int32_t pages = GetBaiduPageCount(SitesInUse(), query);
    AddLine(ResultLine(" > ", SpacesAsPercent20(*keyword), index, pages),
            {.level = 1,
             .keyword = *keyword,
             .query = query,
             .indexValue = index,
             .pageCount = pages,
             .origin = origin});
    ScrollToLastLine();
    if (ReadSettingNumber(Control().ReadDepth()) > 1)
        CrawlSecondLevel(query, Extended(origin, *keyword));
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
        RunPassSilently([&] { (this->*pass)(links, i, origin); });
    }
}

void Tbdthread::SecondLevelPass(const fsArray &links, int i, const Origin &origin)
{
    WaitInterval();
    const auto keyword = TakeKeyword(links, i);
    if (!keyword)
        return;
    const std::string query = QueryKeyword(*keyword);
    const std::int32_t index = GetBaiduIndex(SitesInUse(), query);
    if (DroppedByFilter(index))
        return;
    const std::int32_t pages = GetBaiduPageCount(SitesInUse(), query);
    AddLine(ResultLine(" >> ", *keyword, index, pages),
            {.level = 2,
             .keyword = *keyword,
             .query = query,
             .indexValue = index,
             .pageCount = pages,
             .origin = origin});
    ScrollToLastLine();
    if (ReadSettingNumber(Control().ReadDepth()) > 2)
        CrawlThirdLevel(query, Extended(origin, *keyword));
}

void Tbdthread::CrawlThirdLevel(const std::string &keyword, const Origin &origin)
{
    // A failure to get this page ends the calling level-2 pass.
    WalkDeeperLevel(SearchPage(keyword), &Tbdthread::ThirdLevelPass, origin);
}

void Tbdthread::ThirdLevelPass(const fsArray &links, int i, const Origin &origin)
{
    const auto keyword = TakeKeyword(links, i);
    if (!keyword)
        return;
    const std::string query = QueryKeyword(*keyword);
    const std::int32_t index = GetBaiduIndex(SitesInUse(), query);
    // An index page without today's row reads as 1: such keywords, and negative values, go.
    if (index != 0 && index <= 1)
        return;
    WaitInterval();
    const std::int32_t pages = GetBaiduPageCount(SitesInUse(), query);
    if (DroppedByFilter(index))
        return;
    AddLine(ResultLine(" >>> ", *keyword, index, pages),
            {.level = 3,
             .keyword = *keyword,
             .query = query,
             .indexValue = index,
             .pageCount = pages,
             .origin = origin});
    ScrollToLastLine();
}
