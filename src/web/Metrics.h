#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "web/FailureCause.h"
#include "web/Sites.h"

class BrowserClient;

// What a page without its marker was that `client` fetched from `site`: a refusal when its
// redirects led to another domain (a sign-in or verification page in the page's place), else
// nothing. A hop within one domain is an ordinary redirect.
std::optional<FailureCause> Refusal(const BrowserClient &client, const Sites &sites,
                                    SearchSite site);

// Today's Baidu Index value of a keyword given in its URL form; 1 when the page has no row for
// today. Throws PageError or ConversionError (cause NotANumber, naming the index host).
std::int32_t GetBaiduIndex(const Sites &sites, std::string_view keyword);

// The same value, and whether the page was no index page at all (neither today's row nor the
// week's: a login or verification page, or a page of another domain that a redirect led to),
// which the value 1 alone cannot tell. Failures name the index site in their cause.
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
// Failures name the web-search site in their cause.
struct PageCountReading
{
    std::int32_t value = 0;
    bool measured = false;
    // A page without the count that a redirect fetched from another domain.
    std::optional<FailureCause> refusal;
};
PageCountReading ReadBaiduPageCount(const Sites &sites, std::string_view keyword);
