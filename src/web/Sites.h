#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "web/HttpProxy.h"

// Time limits of one page request. The product uses the defaults; tests shorten them.
struct RequestLimits
{
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds wait{5000};
    std::chrono::milliseconds lookup{5000};
    // A whole page request, all its hops: a server that trickles its answer cannot hold it longer.
    std::chrono::milliseconds whole{60000};
};

// Which of the three sites a page request went to.
enum class SearchSite
{
    BaiduSearch,
    BaiduIndex,
    Sogou,
};

// The three search sites, each "host" or "host:port", the limits every request uses and the
// proxy that carries them, if one is set.
struct Sites
{
    std::string baiduHost = "www.baidu.com";
    std::string indexHost = "index.baidu.com";
    std::string sogouHost = "www.sogou.com";
    RequestLimits limits;
    std::optional<HttpProxy> proxy;

    std::string BaiduBase() const { return "http://" + baiduHost; }
    std::string IndexBase() const { return "http://" + indexHost; }
    std::string SogouBase() const { return "http://" + sogouHost; }
    const std::string &HostOf(SearchSite site) const;
    std::string BaseOf(SearchSite site) const { return "http://" + HostOf(site); }
};

class SiteConfigError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// True for "host" or "host:port" with a plain host name or IPv4 address and a port 1..65535.
bool IsValidHostSetting(const std::string &value);

// The value as it can be shown in a message, control and non-ASCII bytes spelled out.
std::string PrintableSetting(std::string_view value);

// Reads VORNIX_BAIDU_HOST, VORNIX_INDEX_HOST and VORNIX_SOGOU_HOST; an unset or empty variable
// keeps the default; and the proxy (ProxyFromEnvironment). Throws SiteConfigError naming the
// variable for a malformed value.
Sites SitesFromEnvironment();
