#pragma once

#include <cstdint>
#include <string_view>

#include "web/Sites.h"

// Today's Baidu Index value of a keyword given in its URL form; 1 when the page has no row for
// today. Throws PageError or ConversionError.
std::int32_t GetBaiduIndex(const Sites &sites, std::string_view keyword);

// The number of pages Baidu's web search reports for a keyword in its URL form; 0 when the page
// reports none. Throws PageError or ConversionError.
std::int32_t GetBaiduPageCount(const Sites &sites, std::string_view keyword);
