/*
 * Trims, lowers and searches header text byte by byte. TrimBlanks returns a view into the caller's
 * text; ContainsNoCase lowers a copy of text alone, so lowerWord must already be lower case.
 */
#include "HeaderText.h"

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lower;
}

bool ContainsNoCase(std::string_view text, std::string_view lowerWord)
{
    return AsciiLower(text).find(lowerWord) != std::string::npos;
}
