/*
 * Splits an http address into host, port and wire target, and resolves redirect locations against
 * the address that sent them. ResolveLocation completes a location to a full address and hands it
 * to ParseUrl, so a redirect meets the same checks on host, port and control bytes as an address
 * given directly. A location that is only a fragment skips this and returns base. Refusals are
 * thrown as PageError, with the quoted address cut to 200 bytes to keep messages short.
 */
#include "Url.h"

#include <cctype>
#include <vector>

#include "web/PageError.h"

namespace {

bool IsHostByte(unsigned char byte)
{
    // The parameter is unsigned because std::isalnum is undefined for negative values, which a
    // plain char of 0x80 or more can have.
    return std::isalnum(byte) || byte == '-' || byte == '.' || byte == '_';
}

bool IsGbkLead(unsigned char byte)
{
    // The byte after a lead byte can be 0x5C, the code of a backslash, so WireTarget has to
    // recognize pairs before it replaces backslashes.
    return byte >= 0x81 && byte <= 0xFE;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// Path and query as they go on the wire. The servers expect the bytes the caller built, so
// nothing is percent-encoded; only a backslash that is not the second byte of a GBK character
// becomes "/". A control byte would let the caller break the request apart, so it is refused.
std::string WireTarget(std::string_view pathAndQuery, std::string_view wholeUrl)
{
    // A pass of its own before the copying, so a control byte standing after a GBK lead byte is
    // refused too.
    for (const char c : pathAndQuery) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32)
            throw PageError({FailureKind::Unreachable, 0, {}, "control byte in the address"},
                            "request refused: control byte " + std::to_string(byte) +
                                " in the address \"" + std::string(wholeUrl.substr(0, 200)) + "\"");
    }
    std::string target;
    target.reserve(pathAndQuery.size() + 1);
    for (std::size_t i = 0; i < pathAndQuery.size(); ++i) {
        const auto byte = static_cast<unsigned char>(pathAndQuery[i]);
        // Both bytes are copied unseen: 0x81 0x5C stays as it is, while a 0x5C on its own becomes
        // "/". A lead byte at the very end has no partner and is copied alone.
        if (IsGbkLead(byte) && i + 1 < pathAndQuery.size()) {
            target += pathAndQuery.substr(i, 2);
            ++i;
        } else {
            target += byte == '\\' ? '/' : static_cast<char>(byte);
        }
    }
    // An address without a path still needs one on the wire: "?q=1" becomes "/?q=1" and an empty
    // target becomes "/".
    if (target.empty() || target.front() != '/')
        target.insert(0, "/");
    return target;
}

// RFC 3986 section 5.2.4, on the path part only.
std::string RemoveDotSegments(std::string_view path)
{
    std::vector<std::string_view> segments;
    const bool absolute = !path.empty() && path.front() == '/';
    // Skipping the leading slash avoids an empty first segment. The result starts with a slash in
    // either case.
    std::size_t start = absolute ? 1 : 0;
    bool endsInDirectory = false;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        const std::string_view segment = path.substr(start, end - start);
        const bool last = slash == std::string_view::npos;
        // Reset for each segment, so that after the loop it describes the last one. "/a/b/.."
        // leaves "a" with the flag set and gives "/a/", while "/a/b/../c" gives "/a/c".
        endsInDirectory = false;
        if (segment == "..") {
            // A ".." above the root has nothing to remove and is dropped.
            if (!segments.empty())
                segments.pop_back();
            endsInDirectory = true;
        } else if (segment == ".") {
            endsInDirectory = true;
        } else if (!last || !segment.empty()) {
            segments.push_back(segment);
        } else {
            // An empty last segment means the path ended in a slash. Empty segments further in are
            // kept, so "/a//b" stays unchanged.
            endsInDirectory = true;
        }
        if (last)
            break;
        start = slash + 1;
    }
    std::string result;
    for (const std::string_view segment : segments) {
        result += '/';
        result += segment;
    }
    if (endsInDirectory || result.empty())
        result += '/';
    return result;
}

std::string Authority(const Url &url)
{
    return url.port == 80 ? url.host : url.host + ":" + std::to_string(url.port);
}

}  // namespace

std::string Url::HostHeader() const
{
    return Authority(*this);
}

std::string Url::Path() const
{
    return target.substr(0, target.find('?'));
}

std::string Url::Text() const
{
    return "http://" + Authority(*this) + target;
}

Url ParseUrl(std::string_view text)
{
    // Only builds the exception; each caller throws it.
    const auto fail = [&](const std::string &why) {
        return PageError({FailureKind::Unreachable, 0, {}, "unusable address: " + why},
                         "unusable address \"" + std::string(text.substr(0, 200)) + "\": " + why);
    };
    if (!StartsWithNoCase(text, "http://"))
        throw fail("only plain http:// addresses are requested");
    std::string_view rest = text.substr(7);
    const std::size_t hash = rest.find('#');
    if (hash != std::string_view::npos)
        rest = rest.substr(0, hash);

    // A query may follow the host directly, so "?" ends the authority as well. A backslash does
    // not: it lands in the host name and is refused there.
    const std::size_t authorityEnd = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, authorityEnd);
    const std::string_view pathAndQuery =
        authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);

    Url url;
    const std::size_t colon = authority.find(':');
    url.host = std::string(authority.substr(0, colon));
    if (url.host.empty())
        throw fail("no host name");
    for (const char c : url.host) {
        if (!IsHostByte(static_cast<unsigned char>(c)))
            throw fail("the host name holds a byte that is not allowed there");
    }
    if (colon != std::string_view::npos) {
        const std::string_view port = authority.substr(colon + 1);
        // Five digits give at most 99999, so the sum below cannot overflow before the range check.
        if (port.empty() || port.size() > 5)
            throw fail("bad port");
        unsigned value = 0;
        for (const char c : port) {
            if (c < '0' || c > '9')
                throw fail("bad port");
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value < 1 || value > 65535)
            throw fail("port outside 1..65535");
        url.port = static_cast<std::uint16_t>(value);
    }
    url.target = WireTarget(pathAndQuery, text);
    return url;
}

Url ResolveLocation(const Url &base, std::string_view location)
{
    while (!location.empty() && (location.front() == ' ' || location.front() == '\t'))
        location.remove_prefix(1);
    while (!location.empty() && (location.back() == ' ' || location.back() == '\t'))
        location.remove_suffix(1);
    if (location.empty())
        throw PageError({FailureKind::Unreachable, 0, base.HostHeader(), "empty Location"},
                        "redirect from " + base.Text() + " with an empty Location");

    // A scheme is letters, digits, "+", "-", "." before the first ":", starting with a letter.
    const std::size_t schemeEnd = location.find_first_of(":/?#");
    // The ":" must come before any "/", "?" or "#": "page?u=a:b" stops at "?" and is treated as a
    // relative path.
    if (schemeEnd != std::string_view::npos && location[schemeEnd] == ':' && schemeEnd > 0 &&
        std::isalpha(static_cast<unsigned char>(location.front()))) {
        bool isScheme = true;
        for (const char c : location.substr(0, schemeEnd)) {
            const auto byte = static_cast<unsigned char>(c);
            isScheme = isScheme && (std::isalnum(byte) || c == '+' || c == '-' || c == '.');
        }
        if (isScheme) {
            if (!StartsWithNoCase(location, "http://")) {
                const std::string target(location.substr(0, 200));
                throw PageError({FailureKind::RedirectedAway, 0, target, "not plain http"},
                                "redirect to \"" + target + "\" refused: not a plain http address");
            }
            return ParseUrl(location);
        }
    }
    if (location.substr(0, 2) == "//")
        return ParseUrl("http:" + std::string(location));

    const std::string origin = "http://" + Authority(base);
    if (location.front() == '#')
        return base;
    // Keeps the path and replaces the query: "?y=2" seen from "/a/b?x=1" gives "/a/b?y=2".
    if (location.front() == '?')
        return ParseUrl(origin + base.Path() + std::string(location));

    const std::size_t pathEnd = location.find_first_of("?#");
    const std::string_view refPath = location.substr(0, pathEnd);
    const std::string_view suffix =
        pathEnd == std::string_view::npos ? std::string_view{} : location.substr(pathEnd);
    std::string merged;
    if (refPath.empty()) {
        merged = base.Path();
    } else if (refPath.front() == '/') {
        merged = std::string(refPath);
    } else {
        const std::string basePath = base.Path();
        // Everything after the last slash of the base path gives way: "c" seen from "/a/b" gives
        // "/a/c".
        merged = basePath.substr(0, basePath.rfind('/') + 1) + std::string(refPath);
    }
    // Only the path loses its dot segments; a ".." in the query stays. ParseUrl then cuts a
    // fragment left in the suffix.
    return ParseUrl(origin + RemoveDotSegments(merged) + std::string(suffix));
}
