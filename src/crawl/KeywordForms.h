#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A keyword cut from a page in the form that goes after "wd=" or "word=": its bytes go raw,
// except those that would change the query's meaning (space, "#", "&", "+"), which are
// percent-encoded.
std::string QueryKeyword(std::string_view keyword);

// The keyword with every space written as "%20", as level-1 and Sogou result lines show it.
std::string SpacesAsPercent20(std::string_view keyword);

// marker + keyword + " - " + index value + " - " + page count.
std::string ResultLine(std::string_view marker, std::string_view keyword, std::int32_t indexValue,
                       std::int32_t pageCount);

// The keyword with every "%20" turned back into a space.
std::string Percent20AsSpaces(std::string_view keyword);
