#include "Metrics.h"

#include <memory>
#include <string>
#include <utility>

#include "web/BrowserClient.h"
#include "web/NumberReading.h"
#include "web/SiteRequest.h"
#include "web/TextOperations.h"

namespace {

// The markers are the GBK bytes the pages carry; the characters are in the comments.
constexpr std::string_view kTodayRow = "<td>\xbd\xf1\xc8\xd5</td>";  // <td>今日</td>
// Starts inside kTodayRow and runs on through the opening tag of the next cell, so the text after
// it begins with that cell's content.
constexpr std::string_view kTodayCell =
    "\xbd\xf1\xc8\xd5</td><td class=\"TdNow\">";  // 今日</td><td class="TdNow">
constexpr std::string_view kWeekRow = "<td>1\xd6\xdc</td>";  // <td>1周</td>
constexpr std::string_view kCellEnd = "</td>";
constexpr std::string_view kFoundPages =
    "\xd5\xd2\xb5\xbd\xcf\xe0\xb9\xd8\xcd\xf8\xd2\xb3";  // 找到相关网页
constexpr std::string_view kPagesEnd =
    "\xc6\xaa\xa3\xac\xd3\xc3\xca\xb1";  // 篇，用时 (full-width comma)
constexpr std::string_view kAbout = "\xd4\xbc";  // 约
// Longer than any count a page shows, separators and "约" included.
constexpr std::size_t kMaxCountText = 64;

bool Contains(std::string_view text, std::string_view marker)
{
    return text.find(marker) != std::string_view::npos;
}

// One pass that copies what is kept, however many markers there are.
std::string WithoutAll(std::string_view text, std::string_view marker)
{
    std::string kept;
    kept.reserve(text.size());
    // Near the end compare sees fewer bytes than the marker has and finds no match. The marker
    // must not be empty, or i would never advance.
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, marker.size(), marker) == 0)
            i += marker.size();
        else
            kept += text[i++];
    }
    return kept;
}

[[noreturn]] void RefuseNumber(const std::string &host, const std::string &why)
{
    throw ConversionError({FailureKind::NotANumber, 0, host, why}, why);
}

// ReadNumber with the host of the page named in the failure's cause.
std::int32_t ReadPageNumber(std::string_view text, const std::string &host)
{
    try {
        return ReadNumber(text);
    } catch (const ConversionError &error) {
        FailureCause cause = error.Cause();
        cause.address = host;
        throw ConversionError(std::move(cause), error.what());
    }
}

IndexReading ReadIndexPage(const Sites &sites, std::string_view keyword)
{
    const std::unique_ptr<BrowserClient> client =
        NewBrowserClient(sites.IndexBase() + "/", sites.limits, sites.proxy);
    const std::string page =
        client->Get(sites.IndexBase() + "/main/word.php?word=" + std::string(keyword));
    // No row for today reads as 1; the Baidu crawl relies on this value.
    if (!Contains(page, kTodayRow))
        return {1, false, StandInCause(*client, sites, SearchSite::BaiduIndex)};
    const std::string cell = TextBetween(page, kTodayCell, kWeekRow);
    const fsArray pieces = SplitByMarker(cell, kCellEnd, 1);
    if (pieces.empty())
        RefuseNumber(sites.indexHost, "today's index cell is empty");
    // Read as it stands: a thousands separator here is not a number.
    return {ReadPageNumber(pieces.front(), sites.indexHost), true, std::nullopt};
}

PageCountReading ReadPageCountPage(const Sites &sites, std::string_view keyword)
{
    const std::unique_ptr<BrowserClient> client =
        NewBrowserClient(sites.BaiduBase() + "/", sites.limits, sites.proxy);
    const std::string page = client->Get(sites.BaiduBase() + "/s?wd=" + std::string(keyword));
    if (!Contains(page, kFoundPages))
        return {0, false, StandInCause(*client, sites, SearchSite::BaiduSearch)};
    const std::string count = TextBetween(page, kFoundPages, kPagesEnd);
    if (count.size() > kMaxCountText)
        RefuseNumber(sites.baiduHost,
                     "the page count text is " + std::to_string(count.size()) +
                         " bytes long, longer than any number");
    return {ReadPageNumber(WithoutAll(WithoutAll(count, kAbout), ","), sites.baiduHost), true,
            std::nullopt};
}

}  // namespace

FailureCause StandInCause(const BrowserClient &client, const Sites &sites, SearchSite site)
{
    if (std::optional<FailureCause> refusal = Refusal(client, sites, site))
        return *std::move(refusal);
    FailureCause cause{FailureKind::UnexpectedPage, 0, sites.HostOf(site), {}};
    NameSite(cause, sites, site);
    return cause;
}

std::optional<FailureCause> Refusal(const BrowserClient &client, const Sites &sites,
                                    SearchSite site)
{
    if (!client.LeftDomain())
        return std::nullopt;
    // The address is where the redirects led, not the host asked, because FailureReason prints it
    // as the target for this kind.
    FailureCause cause{FailureKind::RedirectedAway, 0, client.PageAddress(), "another domain"};
    NameSite(cause, sites, site);
    return cause;
}

IndexReading ReadBaiduIndex(const Sites &sites, std::string_view keyword)
{
    return OnSite(sites, SearchSite::BaiduIndex, [&] { return ReadIndexPage(sites, keyword); });
}

// Drops the cause, so a login page and an index page without today's row both give 1.
std::int32_t GetBaiduIndex(const Sites &sites, std::string_view keyword)
{
    return ReadBaiduIndex(sites, keyword).value;
}

std::int32_t GetBaiduPageCount(const Sites &sites, std::string_view keyword)
{
    return ReadBaiduPageCount(sites, keyword).value;
}

PageCountReading ReadBaiduPageCount(const Sites &sites, std::string_view keyword)
{
    return OnSite(sites, SearchSite::BaiduSearch,
                  [&] { return ReadPageCountPage(sites, keyword); });
}
