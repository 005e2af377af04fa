/*
 * Rewrites keywords between raw and percent-encoded spaces and builds the line that lists one,
 * reading each keyword byte by byte. In GBK no second byte of a character is below 0x40, so a
 * match on a space, "#", "&", "+" or "%20" cannot hit half a character.
 */
#include "KeywordForms.h"

std::string QueryKeyword(std::string_view keyword)
{
    std::string query;
    query.reserve(keyword.size());
    for (const char c : keyword) {
        switch (c) {
        case ' ':
            query += "%20";
            break;
        case '#':
            query += "%23";
            break;
        case '&':
            query += "%26";
            break;
        case '+':
            query += "%2B";
            break;
        // A "%" is copied too, so a "%20" already in the keyword does not turn into "%2520".
        default:
            query += c;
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

std::string Percent20AsSpaces(std::string_view keyword)
{
    std::string text;
    text.reserve(keyword.size());
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        // Near the end substr gives fewer than three bytes, so a trailing "%2" is copied as it
        // stands.
        if (keyword.substr(i, 3) == "%20") {
            text += ' ';
            // The loop's own step passes the third byte.
            i += 2;
        } else {
            text += keyword[i];
        }
    }
    return text;
}
