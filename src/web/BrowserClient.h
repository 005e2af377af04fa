#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "web/Sites.h"

// An HTTP/1.1 client with the fixed browser-like request profile, made for one page request
// (with its redirect hops). Cookies and the connection live only as long as the client. With a
// proxy, the hops to hosts it carries go through it: the same request, with the whole address as
// its target; the proxy's own failures are told as such (ProxyFailed).
class BrowserClient
{
public:
    explicit BrowserClient(std::string referer, RequestLimits limits = {},
                           std::optional<HttpProxy> proxy = std::nullopt);
    ~BrowserClient();
    BrowserClient(const BrowserClient &) = delete;
    BrowserClient &operator=(const BrowserClient &) = delete;

    // Blocking GET of an "http://" URL, following redirects to any http address; returns the
    // body bytes as the server sent them (chunks joined). Throws PageError (HttpStatusError for
    // a final status outside 2xx), also for a body over 32 MB, for a redirect to https or
    // another scheme, and when all hops together take longer than the limits' whole-request time.
    std::string Get(std::string_view url);

    // Where the last Get's redirects led (the address asked for when there were none), and
    // whether that lies outside the registrable domain of the address asked for: a page without
    // what it must hold is then a sign-in or verification page of someone else's.
    const std::string &PageAddress() const;
    bool LeftDomain() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

std::unique_ptr<BrowserClient> NewBrowserClient(std::string referer, RequestLimits limits = {},
                                                std::optional<HttpProxy> proxy = std::nullopt);
