#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// An "http://" address as the page request uses it: host, port and the request target exactly
// as it goes on the wire (fragment cut, backslashes outside GBK pairs turned into "/").
struct Url
{
    std::string host;
    std::uint16_t port = 80;
    std::string target = "/";

    // The "Host" header value: the port is named only when it is not 80.
    std::string HostHeader() const;
    // The target's path, without its query.
    std::string Path() const;
    std::string Text() const;
};

// Accepts only "http://host[:port][/path][?query][#fragment]" with a port of 1..65535.
// Throws PageError for anything else, and for a target holding a byte below 32.
Url ParseUrl(std::string_view text);

// The address a "Location" header points to, seen from base: an absolute http address, "//host",
// an absolute path, a relative path or a query. Throws PageError for https and other schemes.
Url ResolveLocation(const Url &base, std::string_view location);
