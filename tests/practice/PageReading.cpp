/*
 * Reads practice pages by searching their GBK bytes for fixed markers, without parsing HTML. Each
 * reader first looks for a marker that shows its block is there, cuts the block out with Between,
 * and where it holds several entries divides it with SplitAt. Number turns the remaining text into
 * a value or refuses it. A missing block and an unreadable number are thus separate results
 * wherever the reader has a default to give.
 */
#include "PageReading.h"

#include <algorithm>
#include <charconv>

namespace reading {
namespace {
// GBK bytes, spelled out independently of the site's own constants.
const std::string kFoundPages = "\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8\xCD\xF8\xD2\xB3";  // 找到相关网页
const std::string kPagesTook = "\xC6\xAA\xA3\xAC\xD3\xC3\xCA\xB1";  // 篇，用时
const std::string kAbout = "\xD4\xBC";  // 约
const std::string kRelatedStart = ">\xCF\xE0\xB9\xD8\xCB\xD1\xCB\xF7</td>";  // >相关搜索</td>
const std::string kTodayCell = "<td>\xBD\xF1\xC8\xD5</td>";  // <td>今日</td>
const std::string kTodayStart =
    "\xBD\xF1\xC8\xD5</td><td class=\"TdNow\">";  // 今日</td><td class="TdNow">
const std::string kWeekCell = "<td>1\xD6\xDC</td>";  // <td>1周</td>
const std::string kHintsHeader =
    "<th>\xB1\xBB\xCB\xD1\xCB\xF7\xB4\xCE\xCA\xFD</th>";  // <th>被搜索次数</th>

// The search goes on from the place of each removal, so "1,234,567" without "," becomes "1234567".
// The marker must not be empty: an empty one is found at the same place forever.
std::string RemoveAll(std::string text, std::string_view what)
{
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

// Spaces and control bytes are trimmed at both ends, and the rest must be a number to its last
// byte: " 12 " gives 12, while "12a", an empty text and a value too large for long long give
// nullopt.
std::optional<long long> Number(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
}  // namespace

std::vector<std::string> SplitAt(std::string_view text, std::string_view marker)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    // Each turn drops the text up to and including the marker, so a marker at the very end leaves
    // a last, empty piece: "a,b," gives "a", "b" and "". The marker must not be empty, or the loop
    // would not advance.
    for (auto at = text.find(marker); at != std::string_view::npos; at = text.find(marker)) {
        pieces.emplace_back(text.substr(0, at));
        text.remove_prefix(at + marker.size());
    }
    pieces.emplace_back(text);
    return pieces;
}

std::string Between(std::string_view text, std::string_view start, std::string_view end)
{
    // Positions count from 1 and 0 means "not found", as in the program's own rule, so a
    // missing start marker still yields the text before the end marker.
    const auto position = [text](std::string_view marker) -> long long {
        const auto at = text.find(marker);
        return at == std::string_view::npos ? 0 : static_cast<long long>(at) + 1;
    };
    // Both markers are sought from the beginning of the text. In "ab<x>cd</x>" with "<x>" and
    // "</x>", s is 3 and e is 8, so reading begins at 6 and takes 8 - 3 - 3 = 2 characters, "cd".
    const long long s = position(start);
    const long long e = position(end);
    const auto length = static_cast<long long>(start.size());
    const long long from = std::max(s + length, 1LL);
    // An end marker that is missing or stands before the start would make the count negative; it
    // becomes 0, an empty result.
    const long long count = std::max(e - s - length, 0LL);
    if (from > static_cast<long long>(text.size()))
        return {};
    return std::string(
        text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count)));
}

std::optional<std::vector<std::string>> RelatedKeywords(std::string_view searchPage)
{
    if (searchPage.find(kRelatedStart) == std::string_view::npos)
        return std::nullopt;
    const std::string block =
        Between(searchPage, kRelatedStart, "<tr><td>&nbsp;</td></tr></table>");
    // Cutting at "a></td>" leaves the "</" of the closing tag on each piece, and that is the end
    // marker for the keyword below.
    const std::vector<std::string> pieces = SplitAt(block, "a></td>");
    std::vector<std::string> keywords;
    for (std::size_t i = 0; i < 10 && i < pieces.size(); ++i) {
        const std::vector<std::string> parts = SplitAt(pieces[i], "ie=gb2312");
        // A piece without a link is passed over but still uses up one of the ten places.
        if (parts.size() < 2)
            continue;
        keywords.push_back(Between(parts[1], "\">", "</"));
    }
    return keywords;
}

std::optional<long long> PageCount(std::string_view searchPage)
{
    if (searchPage.find(kFoundPages) == std::string_view::npos)
        return 0;
    // For example, 约1,234 loses its first character and its comma and is read as 1234.
    return Number(RemoveAll(RemoveAll(Between(searchPage, kFoundPages, kPagesTook), kAbout), ","));
}

std::optional<long long> IndexValue(std::string_view indexPage)
{
    if (indexPage.find(kTodayCell) == std::string_view::npos)
        return 1;
    const std::vector<std::string> pieces =
        SplitAt(Between(indexPage, kTodayStart, kWeekCell), "</td>");
    // SplitAt returns nothing for an empty text, and front() on an empty vector is undefined.
    if (pieces.empty())
        return std::nullopt;
    return Number(pieces.front());
}

std::optional<std::vector<std::string>> HintKeywords(std::string_view hintsPage)
{
    if (hintsPage.find(kHintsHeader) == std::string_view::npos)
        return std::nullopt;
    const std::vector<std::string> rows =
        SplitAt(Between(hintsPage, kHintsHeader, "<div id=\"search-box2\">"), "<tr>");
    std::vector<std::string> keywords;
    // rows[0] is what stands between the header and the first "<tr>", so the hints begin at 1.
    for (std::size_t i = 1; i <= 100 && i < rows.size(); ++i)
        keywords.push_back(Between(rows[i], "target=\"_blank\">", "</a>"));
    return keywords;
}
}  // namespace reading
