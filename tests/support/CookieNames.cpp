/*
 * Walks the header from one "; " to the next, keeping each piece up to its first equals sign.
 */
#include "CookieNames.h"

#include <algorithm>

std::vector<std::string> CookieNames(const std::string &header)
{
    std::vector<std::string> names;
    for (std::size_t start = 0; start < header.size();) {
        const std::size_t end = std::min(header.find("; ", start), header.size());
        const std::string pair = header.substr(start, end - start);
        names.push_back(pair.substr(0, pair.find('=')));
        // Past the last pair this exceeds the size and ends the loop.
        start = end + 2;
    }
    return names;
}
