#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "web/FailureCause.h"
#include "web/Sites.h"

class BrowserClient;

// Why a page without its marker that `client` fetched from `site` holds no value: a refusal
// when its redirects led to another domain (a sign-in or verification page in the page's
// place), else a page of the site asked without its data (UnexpectedPage, no refusal). A hop
// within one domain is an ordinary redirect.
FailureCause StandInCause(const BrowserClient &client, const Sites &sites, SearchSite site);
// The refusal alone: none for a page of the domain asked.
std::optional<FailureCause> Refusal(const BrowserClient &client, const Sites &sites,
                                    SearchSite site);

// Today's Baidu Index value of a keyword given in its URL form; 1 when the page has no row for
// today. Throws PageError or ConversionError (cause NotANumber or TooLarge, naming the index
// host).
std::int32_t GetBaiduIndex(const Sites &sites, std::string_view keyword);

// The same value, whether it was read off today's row, and when it was not, why the stand-in 1
// stands: the index site's page without today's row, or a refusal (StandInCause), which the
// value 1 alone cannot tell. Failures name the index site in their cause.
struct IndexReading
{
    std::int32_t value = 1;
    bool measured = false;  // read off today's row, not the stand-in 1
    std::optional<FailureCause> cause;
};
IndexReading ReadBaiduIndex(const Sites &sites, std::string_view keyword);

// The number of pages Baidu's web search reports for a keyword in its URL form; 0 when the page
// reports none. Throws PageError or ConversionError (cause NotANumber or TooLarge, naming the
// search host).
std::int32_t GetBaiduPageCount(const Sites &sites, std::string_view keyword);

// The same count, and whether the page showed one at all: 0 alone cannot tell a page that
// shows a count from one without it. Failures name the web-search site in their cause.
struct PageCountReading
{
    std::int32_t value = 0;
    bool measured = false;
    std::optional<FailureCause> cause;  // why the stand-in 0 stands (StandInCause)
};
PageCountReading ReadBaiduPageCount(const Sites &sites, std::string_view keyword);
