#pragma once

#include <string>

// The public-suffix list, as cookies and redirects consult it. Hosts are lower case.

// Whether a cookie of `host` may name `domain` (not a public suffix such as "com.cn").
bool IsCookieDomainOf(const std::string &host, const std::string &domain);

// The part of a host name that one owner registered: "index.baidu.com" gives "baidu.com",
// "a.b.com.cn" gives "b.com.cn". An IP address, or a name that is all public suffix
// ("localhost"), is its own.
std::string RegistrableDomain(const std::string &host);
