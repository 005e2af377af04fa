#pragma once

#include <string>
#include <string_view>

#include "web/Url.h"

// The browser the search sites are shown. Only the Referer differs between requests.
inline constexpr std::string_view kProfileAccept =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
    "application/msword, application/x-shockwave-flash, application/x-icq, */*";
inline constexpr std::string_view kProfileUserAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; SV1; .NET CLR 1.1.4322)";

struct HttpProxy;

// The complete GET request for url: request line, the profile's headers in their fixed order,
// "Cookie" last when cookies is not empty, then the empty line. Through a proxy the target is the
// whole address, and the proxy's credentials, if any, follow in "Proxy-Authorization".
std::string RequestText(const Url &url, std::string_view referer, std::string_view cookies,
                        const HttpProxy *proxy = nullptr);
