#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "web/FailureCause.h"
#include "web/Sites.h"

struct IndexReading
{
    std::int32_t value;
    // Set when the page held neither today's row nor the week's: a login or verification page
    // rather than an index page (the value is then 1, as for a page without today's row).
    std::optional<FailureCause> notAnIndexPage;
};

// Today's Baidu Index value of a keyword given in its URL form; 1 when the page has no row for
// today. Throws PageError or ConversionError (cause NotANumber, naming the index host).
IndexReading ReadBaiduIndex(const Sites &sites, std::string_view keyword);

// ReadBaiduIndex's value alone.
std::int32_t GetBaiduIndex(const Sites &sites, std::string_view keyword);

// The number of pages Baidu's web search reports for a keyword in its URL form; 0 when the page
// reports none. Throws PageError or ConversionError (cause NotANumber, naming the search host).
std::int32_t GetBaiduPageCount(const Sites &sites, std::string_view keyword);
