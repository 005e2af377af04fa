#pragma once

#include <optional>
#include <string>
#include <utility>

#include "web/Sites.h"

// Why a page request or a lookup gave no usable answer, as data: counts, exports and the
// library sort and group by it, and only the edge that shows it turns it into words.
enum class FailureKind
{
    Unreachable,  // name lookup failed, connection refused or reset
    TimedOut,  // a wait limit or the whole-request limit ran out
    HttpStatus,  // the final answer had a status outside 2xx
    RedirectedAway,  // sent to https or another scheme, or to another domain's page
    // The page from the site asked lacks the marker its value is read at (no data for today, or
    // another page of the same site): the value is the stand-in, no measurement, no refusal.
    UnexpectedPage,
    NotANumber,  // a text that must be a number is not one
    TooLarge,  // the answer is larger than any page, or a page's number is beyond 32 bits
    BadSetting,  // the interval or depth setting is not a whole number
    NotAsked,  // not requested: the site had refused the run three times in a row
    // The proxy that carries the requests failed of its own: no connection to it (status 0), or
    // its own answer (407, 502, 504, or one its Proxy-Status names an error in). The address is
    // the proxy's "host:port".
    ProxyFailed,
};
inline constexpr FailureKind kLastFailureKind = FailureKind::ProxyFailed;

struct FailureCause
{
    FailureCause() = default;
    FailureCause(FailureKind kind, int status = 0, std::string address = {},
                 std::string detail = {})
        : kind(kind)
        , status(status)
        , address(std::move(address))
        , detail(std::move(detail))
    {
    }

    FailureKind kind = FailureKind::Unreachable;
    int status = 0;  // HttpStatus, ProxyFailed: the code
    std::string address;  // RedirectedAway: where it led; otherwise the host asked, if known
    std::string detail;  // the system's or the page's own words, for the curious
    // The detail quotes a page's bytes (GBK), until the crawl turns it into text (UTF-8) as
    // every other detail is.
    bool detailInGbk = false;
    // The site whose page request it was, and its host as configured; none for a setting.
    std::optional<SearchSite> site;
    std::string siteHost;
};

// A site that refuses us rather than one that failed: sent away to https or to another domain
// (a page without its marker that a redirect fetched from elsewhere), status 403, 429 or 503.
bool IsBlocked(const FailureCause &cause);

// Whether the site answered at all: a page or a status, refused or not. A time-out, a connection
// that failed or broke off, a setting, a request not made and a proxy's own failure are no
// answer.
bool IsAnswer(const FailureCause &cause);

// Names the site whose page request the cause is about, so that counts and messages can say
// which site refused or failed, whichever worker asked.
void NameSite(FailureCause &cause, const Sites &sites, SearchSite site);
