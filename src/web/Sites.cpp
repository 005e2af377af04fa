/*
 * Builds the site settings from environment variables and checks each host before storing it.
 * SitesFromEnvironment starts from the defaults, and ReadHostVariable replaces one host at a time
 * once IsValidHostSetting has split off the port and accepted both halves. A malformed value
 * throws out of the whole read, so a caller never receives a partly filled Sites. Characters are
 * compared with ASCII ranges, so the outcome does not depend on the C locale.
 */
#include "Sites.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLabelByte(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// n dots give n + 1 labels, empty ones included: "a..b" gives "a", "" and "b", so the callers can
// refuse doubled, leading and trailing dots. The views point into the bytes behind host, which
// must outlive them.
std::vector<std::string_view> Labels(std::string_view host)
{
    std::vector<std::string_view> labels;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = host.find('.', start);
        labels.push_back(host.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos)
            return labels;
        start = dot + 1;
    }
}

bool IsIpv4(const std::vector<std::string_view> &labels)
{
    if (labels.size() != 4)
        return false;
    for (const std::string_view label : labels) {
        // At most three digits keep value at 999 or below before the range check.
        if (label.empty() || label.size() > 3)
            return false;
        int value = 0;
        for (const char c : label) {
            if (!IsDigit(c))
                return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255)
            return false;
    }
    return true;
}

bool IsHostName(std::string_view host)
{
    if (host.empty() || host.size() > 253)
        return false;
    const std::vector<std::string_view> labels = Labels(host);
    bool allNumeric = true;
    for (const std::string_view label : labels) {
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label) {
            if (!IsLabelByte(c))
                return false;
            allNumeric = allNumeric && IsDigit(c);
        }
    }
    // Dotted digits are an IPv4 address or nothing: "999.1.1.1" is a typo, not a host name.
    return !allNumeric || IsIpv4(labels);
}

bool IsPort(std::string_view port)
{
    // The length limit bounds value to 99999, so the sum cannot overflow even a 32-bit long.
    if (port.empty() || port.size() > 5)
        return false;
    long value = 0;
    for (const char c : port) {
        if (!IsDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

void ReadHostVariable(const char *name, std::string &host)
{
    const char *value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return;
    if (!IsValidHostSetting(value))
        throw SiteConfigError(std::string(name) + "=\"" + PrintableSetting(value) +
                              "\" is not a host name or IPv4 address with an optional :port"
                              " (1-65535)");
    host = value;
}

}  // namespace

std::string PrintableSetting(std::string_view value)
{
    std::string shown;
    for (const char c : value) {
        // Without the cast, bytes from 128 up would be negative where char is signed. The two
        // UTF-8 bytes C3 A9 come out as "\xC3\xA9".
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte >= 127) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

bool IsValidHostSetting(const std::string &value)
{
    // The first colon splits the value: "a:1:2" leaves "1:2" for IsPort, which refuses the second
    // colon, and "a:" leaves an empty port, refused too.
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos)
        return IsHostName(value);
    return IsHostName(std::string_view(value).substr(0, colon)) &&
        IsPort(std::string_view(value).substr(colon + 1));
}

const std::string &Sites::HostOf(SearchSite site) const
{
    switch (site) {
    case SearchSite::BaiduIndex:
        return indexHost;
    case SearchSite::Sogou:
        return sogouHost;
    case SearchSite::BaiduSearch:
        break;
    }
    return baiduHost;
}

Sites SitesFromEnvironment()
{
    Sites sites;
    ReadHostVariable("VORNIX_BAIDU_HOST", sites.baiduHost);
    ReadHostVariable("VORNIX_INDEX_HOST", sites.indexHost);
    ReadHostVariable("VORNIX_SOGOU_HOST", sites.sogouHost);
    sites.proxy = ProxyFromEnvironment();
    return sites;
}
