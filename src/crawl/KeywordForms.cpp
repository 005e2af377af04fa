#include "KeywordForms.h"

std::string QueryKeyword(std::string_view keyword)
{
    std::string query;
    query.reserve(keyword.size());
    for (const char c : keyword) {
        switch (c) {
        case ' ': query += "%20"; break;
        case '#': query += "%23"; break;
        case '&': query += "%26"; break;
        case '+': query += "%2B"; break;
        default: query += c;
        }
    }
    return query;
}

std::string SpacesAsPercent20(std::string_view keyword)
{
    std::string shown;
    shown.reserve(keyword.size());
    for (const char c : keyword) {
        if (c == ' ')
            shown += "%20";
        else
            shown += c;
    }
    return shown;
}

std::string ResultLine(std::string_view marker, std::string_view keyword, std::int32_t indexValue,
                       std::int32_t pageCount)
{
    std::string line(marker);
    line += keyword;
    line += " - ";
    line += std::to_string(indexValue);
    line += " - ";
    line += std::to_string(pageCount);
    return line;
}

namespace {

bool IsWholeNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    return !text.empty() &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Cuts a trailing " - <number>" field off the text; false when there is none.
bool CutNumberField(std::string_view &text)
{
    const auto separator = text.rfind(" - ");
    if (separator == std::string_view::npos || !IsWholeNumber(text.substr(separator + 3)))
        return false;
    text = text.substr(0, separator);
    return true;
}

} // namespace

std::optional<std::string> KeywordOfResultLine(std::string_view line)
{
    static constexpr std::string_view kMarkers[] = {" >>> ", " >> ", " > "};
    for (const std::string_view marker : kMarkers) {
        if (line.substr(0, marker.size()) != marker)
            continue;
        std::string_view rest = line.substr(marker.size());
        if (!CutNumberField(rest) || !CutNumberField(rest))
            return std::nullopt;
        std::string keyword;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest.substr(i, 3) == "%20") {
                keyword += ' ';
                i += 2;
            } else {
                keyword += rest[i];
            }
        }
        return keyword;
    }
    return std::nullopt;
}
