#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An HTTP proxy that carries the page requests, as curl reads one from `http_proxy`: the requests
// go to it with the whole address as their target, and it fetches the pages. Hosts that
// `no_proxy` names are asked directly.
struct HttpProxy
{
    std::string host;
    std::uint16_t port = 1080;  // curl's default for a proxy named without a port
    // The "Proxy-Authorization" value ("Basic …") when the address named a user; a secret, never
    // written anywhere but to the proxy.
    std::string authorization;
    // The no_proxy entries, lower case, without a leading "." or "*.".
    struct Exception
    {
        std::string host;  // a name that covers its subdomains, or an IPv4 address
        std::optional<std::uint16_t> port;  // only this port, when the entry named one
        int prefixBits = -1;  // for an IPv4 network "a.b.c.d/n": n
    };
    std::vector<Exception> exceptions;
    bool noneCarried = false;  // no_proxy is "*"

    // Whether a request to host:port goes through the proxy.
    bool Carries(std::string_view host, std::uint16_t port) const;
    // "host:port", for messages and causes; never the credentials.
    std::string Name() const;
};

// Reads `http_proxy` (else `HTTP_PROXY`) and `no_proxy` (else `NO_PROXY`): none when no proxy is
// set or the value is empty. The address is "[http://][user[:password]@]host[:port][/]", user and
// password percent-encoded as in a URL. Throws SiteConfigError naming the variable, without its
// value when that holds a password, for an address that is not one, or one of another scheme.
std::optional<HttpProxy> ProxyFromEnvironment();

// The same for given values, as the environment would hold them (nullptr: unset).
std::optional<HttpProxy> ParseProxy(const char *httpProxy, const char *noProxy,
                                    std::string_view variable = "http_proxy");
