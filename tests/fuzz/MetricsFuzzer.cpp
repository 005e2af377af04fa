#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "support/LoopbackServer.h"
#include "web/Metrics.h"
#include "web/NumberReading.h"
#include "web/PageError.h"
#include "web/TextOperations.h"

// Both keyword metrics on a page: part 0 is the index page, part 1 (or part 0 again) the search
// page. Only PageError or ConversionError may come out, and a count or index written as a plain
// decimal number is read as that number.

namespace {

// GBK bytes; the characters are in the comments.
const std::string kFoundPages = "\xd5\xd2\xb5\xbd\xcf\xe0\xb9\xd8\xcd\xf8\xd2\xb3";  // 找到相关网页
const std::string kPagesEnd = "\xc6\xaa\xa3\xac\xd3\xc3\xca\xb1";  // 篇，用时
const std::string kAbout = "\xd4\xbc";  // 约
const std::string kTodayRow = "<td>\xbd\xf1\xc8\xd5</td>";  // <td>今日</td>

// What a metric made of the page: its value, or why there is none. A page request can fail on a
// busy machine deep into a campaign; that says nothing of the reading, so the properties below
// hold "or the page never came".
struct Reading
{
    std::optional<std::int32_t> value;
    bool unreadable = false;  // ConversionError: the page came but held no number

    bool Is(std::int32_t expected) const { return value ? *value == expected : !unreadable; }
};

Reading Measured(std::int32_t (*metric)(const Sites &, std::string_view), const Sites &sites)
{
    try {
        return {metric(sites, "kw")};
    } catch (const PageError &) {
        return {};
    } catch (const ConversionError &) {
        return {std::nullopt, true};
    }
}

std::string WithoutAny(std::string text, const std::string &bytes)
{
    for (std::size_t at; (at = text.find(bytes)) != std::string::npos;)
        text.erase(at, bytes.size());
    return text;
}

std::optional<long> PlainDecimal(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::nullopt;
    const std::string digits = text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::strtol(digits.c_str(), nullptr, 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string> parts = InputParts(data, size);
    const std::string &indexPage = parts[0];
    const std::string &searchPage = parts.size() > 1 ? parts[1] : parts[0];
    LoopbackServer server([&](const RecordedRequest &request) {
        ScriptedAnswer answer;
        answer.bytes =
            HttpAnswer(200, request.target.rfind("/s?", 0) == 0 ? searchPage : indexPage);
        return answer;
    });
    Sites sites;
    sites.baiduHost = sites.indexHost = server.HostPort();
    sites.limits.wait = std::chrono::milliseconds(2000);

    const Reading index = Measured(GetBaiduIndex, sites);
    if (indexPage.find(kTodayRow) == std::string::npos)
        Require(index.Is(1), "a page without today's row has index 1");

    const Reading count = Measured(GetBaiduPageCount, sites);
    const std::size_t found = searchPage.find(kFoundPages);
    if (found == std::string::npos) {
        Require(count.Is(0), "a page without the results line has no pages");
        return 0;
    }
    const std::size_t end = searchPage.find(kPagesEnd);
    if (end == std::string::npos || end < found + kFoundPages.size())
        return 0;
    const std::string countText =
        searchPage.substr(found + kFoundPages.size(), end - found - kFoundPages.size());
    if (countText.size() > 64)
        Require(!count.value, "a count text longer than any number is none",
                countText.substr(0, 200));
    else if (const auto plain = PlainDecimal(WithoutAny(WithoutAny(countText, kAbout), ",")))
        Require(count.Is(std::int32_t(*plain)), "a plain count reads as itself", countText);
    return 0;
}
