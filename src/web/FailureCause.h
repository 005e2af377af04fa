#pragma once

#include <string>

// Why a page request or a lookup gave no usable answer, as data: counts, exports and the
// library sort and group by it, and only the edge that shows it turns it into words.
enum class FailureKind
{
    Unreachable,  // name lookup failed, connection refused or reset
    TimedOut,  // a wait limit or the whole-request limit ran out
    HttpStatus,  // the final answer had a status outside 2xx
    RedirectedAway,  // sent to https, another scheme or another host
    UnexpectedPage,  // a marker that the page must hold is missing (a login or verification page)
    NotANumber,  // a text that must be a number is not one
    TooLarge,  // the answer is larger than any page
    BadSetting,  // the interval or depth setting is not a whole number
};

struct FailureCause
{
    FailureKind kind = FailureKind::Unreachable;
    int status = 0;  // HttpStatus: the code
    std::string address;  // RedirectedAway: where it led; otherwise the host asked, if known
    std::string detail;  // the system's or the page's own words, for the curious
};

// A site that refuses us rather than one that failed: sent away to https or another host,
// status 403, 429 or 503, or a page without what it must hold.
bool IsBlocked(const FailureCause &cause);
