/*
 * Turns the cookie headers of answers into stored cookies and builds the Cookie header for a later
 * request. Each value is parsed and checked in full before the jar changes; then it removes,
 * replaces or adds the cookie with the same name, domain and path. The cookie map, the age index
 * and the count per domain describe the same set, so they must change together. Expiry is judged
 * only on arrival, not when a header is built.
 */
#include "CookieJar.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <optional>
#include <vector>

#include "web/HeaderText.h"
#include "web/PublicSuffixes.h"

namespace {

// What browsers keep at least; a flood beyond it costs the request nothing more.
constexpr std::size_t kMaxCookiesPerDomain = 50;
constexpr std::size_t kMaxCookies = 300;
constexpr std::size_t kMaxCookieBytes = 4096;  // name and value
constexpr std::size_t kMaxHeaderBytes = 8192;

bool HasControlByte(std::string_view text)
{
    // The cast matters where char is signed: byte 0xE9 would otherwise be negative and count as
    // below 32.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127;
    });
}

bool IsIpAddress(std::string_view host)
{
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.';
    });
}

bool DomainMatches(const std::string &host, const std::string &domain)
{
    if (host == domain)
        return true;
    return !IsIpAddress(host) && host.size() > domain.size() &&
        host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
        host[host.size() - domain.size() - 1] == '.';
}

// Path "/shop" covers "/shop" and "/shop/a" but not "/shopping". cookiePath must not be empty,
// which DefaultPath and the Path check in Store ensure; equal sizes are tested first so that the
// last index stays in range.
bool PathMatches(std::string_view requestPath, std::string_view cookiePath)
{
    if (requestPath.substr(0, cookiePath.size()) != cookiePath)
        return false;
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' ||
        requestPath[cookiePath.size()] == '/';
}

// "/a/b.html" gives "/a"; "/page" and a path without a slash give "/".
std::string DefaultPath(const std::string &requestPath)
{
    const std::size_t slash = requestPath.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : requestPath.substr(0, slash);
}

// A cookie date in the usual forms ("Thu, 01 Jan 1970 00:00:00 GMT", also with dashes or a
// two-digit year); nullopt when it does not read as one.
std::optional<std::chrono::sys_seconds> ParseCookieDate(std::string_view text)
{
    static constexpr std::array<std::string_view, 12> months = {
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    std::optional<int> day, month, year, hour, minute, second;
    std::size_t start = 0;
    while (start < text.size()) {
        // Tokens are told apart by their shape, not their position, so "01-Jan-70" and "01 Jan
        // 1970" read alike. A weekday fails the month lookup and changes nothing.
        const std::size_t end = std::min(text.find_first_of(" ,-\t", start), text.size());
        const std::string_view token = text.substr(start, end - start);
        start = end + 1;
        if (token.empty())
            continue;
        int a = 0, b = 0, c = 0;
        const char *last = token.data() + token.size();
        if (token.find(':') != std::string_view::npos && !hour) {
            auto r = std::from_chars(token.data(), last, a);
            if (r.ec != std::errc{} || r.ptr == last || *r.ptr != ':')
                continue;
            r = std::from_chars(r.ptr + 1, last, b);
            if (r.ec != std::errc{} || r.ptr == last || *r.ptr != ':')
                continue;
            r = std::from_chars(r.ptr + 1, last, c);
            // The three are set together, so the final check needs to test only hour before it
            // reads minute and second.
            if (r.ec == std::errc{})
                hour = a, minute = b, second = c;
        } else if (std::isdigit(static_cast<unsigned char>(token.front()))) {
            auto r = std::from_chars(token.data(), last, a);
            if (r.ec != std::errc{})
                continue;
            // The first number of one or two digits is the day, the next number the year:
            // "06-Nov-94" gives day 6 and 1994. Two-digit years split at 70, so "69" is 2069 and
            // "70" is 1970.
            if (!day && token.size() <= 2)
                day = a;
            else if (!year)
                year = token.size() <= 2 ? (a < 70 ? 2000 + a : 1900 + a) : a;
        } else if (!month && token.size() >= 3) {
            const std::string name = AsciiLower(token.substr(0, 3));
            const auto found = std::find(months.begin(), months.end(), name);
            if (found != months.end())
                month = static_cast<int>(found - months.begin()) + 1;
        }
    }
    if (!day || !month || !year || !hour || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    // Far dates ("31 Dec 9999" means never) are clamped to what the calendar type holds.
    const std::chrono::year_month_day date{std::chrono::year{std::clamp(*year, 1601, 9999)},
                                           std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    // Without this, 31 Feb would silently roll over into March.
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days{date} + std::chrono::hours{*hour} + std::chrono::minutes{*minute} +
        std::chrono::seconds{*second};
}

// Splits a Set-Cookie2 value at the commas between cookies, leaving quoted commas alone.
std::vector<std::string_view> SplitCookie2(std::string_view text)
{
    std::vector<std::string_view> parts;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ',' && !quoted) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // Empty text or a trailing comma yields an empty part, which Store drops because it has no
    // "=".
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

void CookieJar::Store(const Url &from, std::string_view setCookie)
{
    const std::size_t firstSemicolon = setCookie.find(';');
    const std::string_view pair = setCookie.substr(0, firstSemicolon);
    // Only the first "=" separates, so "a=b=c" is the name "a" with the value "b=c".
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos)
        return;
    Cookie cookie;
    cookie.name = std::string(TrimBlanks(pair.substr(0, equals)));
    cookie.value = std::string(TrimBlanks(pair.substr(equals + 1)));
    if (cookie.name.empty() || HasControlByte(cookie.name) || HasControlByte(cookie.value) ||
        cookie.name.size() + cookie.value.size() > kMaxCookieBytes)
        return;

    const std::string host = AsciiLower(from.host);
    cookie.domain = host;
    cookie.path = DefaultPath(from.Path());
    std::optional<long long> maxAge;
    std::optional<std::chrono::sys_seconds> expires;
    std::string_view attributes = firstSemicolon == std::string_view::npos
        ? std::string_view{}
        : setCookie.substr(firstSemicolon);
    while (!attributes.empty()) {
        // Here the text starts with the semicolon that ended the previous part; dropping it makes
        // each pass advance, even over an empty attribute as in ";;".
        attributes.remove_prefix(1);
        const std::size_t end = std::min(attributes.find(';'), attributes.size());
        const std::string_view attribute = attributes.substr(0, end);
        attributes = attributes.substr(end);
        const std::size_t eq = attribute.find('=');
        const std::string name = AsciiLower(TrimBlanks(attribute.substr(0, eq)));
        // Without the npos case, eq + 1 would wrap to 0 and a bare attribute would become its own
        // value.
        std::string_view value = eq == std::string_view::npos
            ? std::string_view{}
            : TrimBlanks(attribute.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (name == "domain" && !value.empty()) {
            std::string domain = AsciiLower(value);
            if (domain.front() == '.')
                domain.erase(0, 1);
            // A site may not set cookies for a domain it does not belong to.
            if (domain.empty() || !DomainMatches(host, domain) || !IsCookieDomainOf(host, domain))
                return;
            cookie.domain = domain;
            // Naming a Domain, even the host itself, opens the cookie to subdomains; an empty one
            // is ignored and leaves it host-only.
            cookie.hostOnly = false;
        } else if (name == "path" && !value.empty() && value.front() == '/') {
            cookie.path = std::string(value);
        } else if (name == "max-age") {
            long long seconds = 0;
            const auto r = std::from_chars(value.data(), value.data() + value.size(), seconds);
            // The whole value must be a number that fits: "60x" or an overflowing one is ignored,
            // and Expires then decides.
            if (r.ec == std::errc{} && r.ptr == value.data() + value.size())
                maxAge = seconds;
        } else if (name == "expires") {
            expires = ParseCookieDate(value);
        } else if (name == "secure") {
            cookie.secure = true;
        }
    }

    Key key{cookie.name, cookie.domain, cookie.path};
    const auto existing = m_cookies.find(key);
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    // Max-Age wins over Expires: "Max-Age=0" expires the cookie even beside a date in the future.
    // With neither, it is kept.
    const bool expired = maxAge ? *maxAge <= 0 : expires && *expires <= now;
    if (expired) {
        if (existing != m_cookies.end())
            Remove(existing);
        return;
    }
    if (existing != m_cookies.end()) {
        // Keeping the old order leaves the age index and the domain count valid without touching
        // them.
        cookie.order = existing->second.order;
        existing->second = std::move(cookie);
        return;
    }
    // Room is made before the insertion, so the new cookie is never the one evicted and the limits
    // are not exceeded even briefly.
    EvictFor(cookie.domain);
    cookie.order = m_nextOrder++;
    // The key and the domain are still needed here, so both moves wait until the last line.
    m_byAge.emplace(cookie.order, key);
    ++m_countByDomain[cookie.domain];
    m_cookies.emplace(std::move(key), std::move(cookie));
}

void CookieJar::Remove(std::map<Key, Cookie>::iterator cookie)
{
    const auto count = m_countByDomain.find(cookie->second.domain);
    if (--count->second == 0)
        m_countByDomain.erase(count);
    m_byAge.erase(cookie->second.order);
    // Erased last, because the lines above still read the domain and order through this iterator.
    m_cookies.erase(cookie);
}

void CookieJar::EvictFor(const std::string &domain)
{
    const auto count = m_countByDomain.find(domain);
    if (count != m_countByDomain.end() && count->second >= kMaxCookiesPerDomain) {
        // A count at the limit guarantees a hit, so the result is used unchecked. The index runs
        // by rising order, hence the first hit is the domain's oldest cookie.
        const auto oldest = std::find_if(m_byAge.begin(), m_byAge.end(), [&](const auto &age) {
            return std::get<1>(age.second) == domain;
        });
        Remove(m_cookies.find(oldest->second));
    }
    // Checked after the domain's own eviction, which may already have brought the total down from
    // 300 to 299.
    if (m_cookies.size() >= kMaxCookies)
        Remove(m_cookies.find(m_byAge.begin()->second));
}

void CookieJar::Store2(const Url &from, std::string_view setCookie2)
{
    for (const std::string_view part : SplitCookie2(setCookie2))
        Store(from, part);
}

std::string CookieJar::HeaderFor(const Url &to) const
{
    const std::string host = AsciiLower(to.host);
    const std::string path = to.Path();
    std::vector<const Cookie *> matching;
    for (const auto &[key, cookie] : m_cookies) {
        const bool hostOk =
            cookie.hostOnly ? host == cookie.domain : DomainMatches(host, cookie.domain);
        if (hostOk && !cookie.secure && PathMatches(path, cookie.path))
            matching.push_back(&cookie);
    }
    // Longer paths first, then the older cookie first, as browsers send them.
    std::sort(matching.begin(), matching.end(), [](const Cookie *a, const Cookie *b) {
        return a->path.size() != b->path.size() ? a->path.size() > b->path.size()
                                                : a->order < b->order;
    });
    std::string header;
    for (const Cookie *cookie : matching) {
        const std::size_t size = cookie->name.size() + 1 + cookie->value.size();
        // The 2 stands for "; " and is counted for the first cookie too. Two cookies of 4096 bytes
        // need 4097 + 2 + 4097 = 8196, so the second is left out.
        if (header.size() + 2 + size > kMaxHeaderBytes)
            continue;  // a smaller cookie further on may still fit
        if (!header.empty())
            header += "; ";
        header += cookie->name + "=" + cookie->value;
    }
    return header;
}
