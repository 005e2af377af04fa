#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "web/FailureCause.h"
#include "web/Sites.h"

// Today's Baidu Index value of a keyword given in its URL form; 1 when the page has no row for
// today. Throws PageError or ConversionError (cause NotANumber, naming the index host).
std::int32_t GetBaiduIndex(const Sites &sites, std::string_view keyword);

// The same value, and whether the page was no index page at all (neither today's row nor the
// week's: a login or verification page), which the value 1 alone cannot tell.
struct IndexReading
{
    std::int32_t value = 1;
    std::optional<FailureCause> notAnIndexPage;
    bool measured = false;  // read off today's row, not the stand-in 1
};
IndexReading ReadBaiduIndex(const Sites &sites, std::string_view keyword);

// The number of pages Baidu's web search reports for a keyword in its URL form; 0 when the page
// reports none. Throws PageError or ConversionError (cause NotANumber, naming the search host).
std::int32_t GetBaiduPageCount(const Sites &sites, std::string_view keyword);

// The same count, and whether the page showed one at all: 0 alone cannot tell a page that
// reports none from one without the count (a verification page served with status 200).
struct PageCountReading
{
    std::int32_t value = 0;
    bool measured = false;
};
PageCountReading ReadBaiduPageCount(const Sites &sites, std::string_view keyword);
