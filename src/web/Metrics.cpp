#include "Metrics.h"

#include "BrowserClient.h"
#include "NumberReading.h"
#include "TextOperations.h"

#include <memory>
#include <string>

namespace {

// The markers are the GBK bytes the pages carry; the characters are in the comments.
constexpr std::string_view kTodayRow = "<td>\xbd\xf1\xc8\xd5</td>";  // <td>今日</td>
constexpr std::string_view kTodayCell =
    "\xbd\xf1\xc8\xd5</td><td class=\"TdNow\">";             // 今日</td><td class="TdNow">
constexpr std::string_view kWeekRow = "<td>1\xd6\xdc</td>";  // <td>1周</td>
constexpr std::string_view kCellEnd = "</td>";
constexpr std::string_view kFoundPages =
    "\xd5\xd2\xb5\xbd\xcf\xe0\xb9\xd8\xcd\xf8\xd2\xb3";  // 找到相关网页
constexpr std::string_view kPagesEnd =
    "\xc6\xaa\xa3\xac\xd3\xc3\xca\xb1";          // 篇，用时 (full-width comma)
constexpr std::string_view kAbout = "\xd4\xbc";  // 约

bool Contains(std::string_view text, std::string_view marker)
{
    return text.find(marker) != std::string_view::npos;
}

void RemoveAll(std::string &text, std::string_view marker)
{
    std::size_t at = 0;
    while ((at = text.find(marker, at)) != std::string::npos)
        text.erase(at, marker.size());
}

}  // namespace

std::int32_t GetBaiduIndex(const Sites &sites, std::string_view keyword)
{
    const std::unique_ptr<BrowserClient> client = NewBrowserClient(sites.IndexBase() + "/",
                                                                   sites.limits);
    const std::string page = client->Get(sites.IndexBase()
                                         + "/main/word.php?word=" + std::string(keyword));
    if (!Contains(page, kTodayRow))
        return 1;  // no row for today; the Baidu crawl relies on this value
    const std::string cell = TextBetween(page, kTodayCell, kWeekRow);
    const fsArray pieces = SplitByMarker(cell, kCellEnd);
    if (pieces.empty())
        throw ConversionError("today's index cell is empty");
    // Read as it stands: a thousands separator here is not a number.
    return ReadNumber(pieces.front());
}

std::int32_t GetBaiduPageCount(const Sites &sites, std::string_view keyword)
{
    const std::unique_ptr<BrowserClient> client = NewBrowserClient(sites.BaiduBase() + "/",
                                                                   sites.limits);
    const std::string page = client->Get(sites.BaiduBase() + "/s?wd=" + std::string(keyword));
    if (!Contains(page, kFoundPages))
        return 0;
    std::string count = TextBetween(page, kFoundPages, kPagesEnd);
    RemoveAll(count, kAbout);
    RemoveAll(count, ",");
    return ReadNumber(count);
}
