#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "web/Url.h"

// The cookies of one page request. Filled from the answers of its redirect hops and sent on the
// following hops whose address they match (host-only or Domain suffix, Path prefix). Secure
// cookies are kept but never sent, since only plain http is spoken. Like a browser it keeps a
// bounded number (the oldest go first), refuses a Domain that is a public suffix such as "com",
// and ignores a cookie holding a control byte.
class CookieJar
{
public:
    // One "Set-Cookie" value, or one "Set-Cookie2" value (which may list several cookies),
    // received from the address from.
    void Store(const Url &from, std::string_view setCookie);
    void Store2(const Url &from, std::string_view setCookie2);

    // The "Cookie" header value for a request to to ("a=1; b=2"), empty when nothing matches.
    std::string HeaderFor(const Url &to) const;

private:
    struct Cookie
    {
        std::string name;
        std::string value;
        std::string domain;  // lower case, no leading dot
        std::string path;
        bool hostOnly = true;
        bool secure = false;
        std::size_t order = 0;
    };

    using Key = std::tuple<std::string, std::string, std::string>;  // name, domain, path

    void Remove(std::map<Key, Cookie>::iterator cookie);
    // Makes room for one more cookie of domain.
    void EvictFor(const std::string &domain);

    std::map<Key, Cookie> m_cookies;
    std::map<std::size_t, Key> m_byAge;  // by order, oldest first
    std::map<std::string, std::size_t> m_countByDomain;
    std::size_t m_nextOrder = 0;
};
