#include "HttpProxy.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "web/HeaderText.h"
#include "web/NumberReading.h"
#include "web/Sites.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.size() <= 5 &&
        text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<std::uint32_t> Ipv4Value(std::string_view text)
{
    std::uint32_t value = 0;
    int parts = 0;
    for (std::size_t start = 0; start <= text.size(); ++parts) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        const std::string_view part = text.substr(start, dot - start);
        if (parts == 4 || part.empty() || part.size() > 3 ||
            part.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        const int byte = std::atoi(std::string(part).c_str());
        if (byte > 255)
            return std::nullopt;
        value = (value << 8) | std::uint32_t(byte);
        start = dot + 1;
    }
    return parts == 4 ? std::optional(value) : std::nullopt;
}

// RFC 4648 base64, for the Basic credentials.
std::string Base64(std::string_view bytes)
{
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            group |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            group |= std::uint32_t(static_cast<unsigned char>(bytes[i + 2]));
        text += kDigits[(group >> 18) & 63];
        text += kDigits[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
    }
    return text;
}

int HexDigit(char c)
{
    return HexDigitValue(static_cast<unsigned char>(c));
}

// A user or password as a URL writes it; none when a "%" starts no escape.
std::optional<std::string> PercentDecoded(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size() || HexDigit(text[i + 1]) < 0 || HexDigit(text[i + 2]) < 0)
            return std::nullopt;
        decoded += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
        i += 2;
    }
    return decoded;
}

[[noreturn]] void Refuse(std::string_view variable, const std::string &why)
{
    throw SiteConfigError(std::string(variable) + ": " + why);
}

// One no_proxy entry; a malformed one is passed over, as curl passes it over.
void AddException(HttpProxy &proxy, std::string_view entry)
{
    if (entry == "*") {
        proxy.noneCarried = true;
        return;
    }
    if (entry.starts_with("*."))
        entry.remove_prefix(2);
    else if (entry.starts_with('.'))
        entry.remove_prefix(1);
    HttpProxy::Exception exception;
    if (const std::size_t slash = entry.find('/'); slash != std::string_view::npos) {
        const std::string_view bits = entry.substr(slash + 1);
        entry = entry.substr(0, slash);
        if (!AllDigits(bits) || std::atoi(std::string(bits).c_str()) > 32 || !Ipv4Value(entry))
            return;
        exception.prefixBits = std::atoi(std::string(bits).c_str());
    } else if (const std::size_t colon = entry.find(':');
               colon != std::string_view::npos && entry.find(':', colon + 1) == entry.npos) {
        const std::string_view port = entry.substr(colon + 1);
        if (!AllDigits(port) || std::atoi(std::string(port).c_str()) > 65535)
            return;
        exception.port = std::uint16_t(std::atoi(std::string(port).c_str()));
        entry = entry.substr(0, colon);
    }
    if (entry.empty())
        return;
    exception.host = AsciiLower(entry);
    proxy.exceptions.push_back(std::move(exception));
}

void ReadExceptions(HttpProxy &proxy, std::string_view list)
{
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = std::min(list.find_first_of(", \t", start), list.size());
        if (const std::string_view entry = Trimmed(list.substr(start, end - start)); !entry.empty())
            AddException(proxy, entry);
        start = end + 1;
    }
}

// Whether `host` is `name` or one of its subdomains.
bool WithinName(std::string_view host, std::string_view name)
{
    return host == name ||
        (host.size() > name.size() && host.ends_with(name) &&
         host[host.size() - name.size() - 1] == '.');
}

bool Covers(const HttpProxy::Exception &exception, std::string_view host, std::uint16_t port)
{
    if (exception.port && *exception.port != port)
        return false;
    if (exception.prefixBits < 0)
        return WithinName(host, exception.host);
    const auto address = Ipv4Value(host);
    const auto network = Ipv4Value(exception.host);
    if (!address || !network)
        return false;
    const std::uint32_t mask =
        exception.prefixBits == 0 ? 0 : ~std::uint32_t(0) << (32 - exception.prefixBits);
    return (*address & mask) == (*network & mask);
}

// The first of the two spellings that is set, with its name; curl prefers the lower case.
std::pair<const char *, const char *> Variable(const char *lower, const char *upper)
{
    if (const char *value = std::getenv(lower))
        return {lower, value};
    return {upper, std::getenv(upper)};
}

}  // namespace

bool HttpProxy::Carries(std::string_view hostName, std::uint16_t hostPort) const
{
    if (noneCarried)
        return false;
    std::string lower = AsciiLower(hostName);
    if (lower.ends_with('.'))
        lower.pop_back();
    for (const Exception &exception : exceptions) {
        if (Covers(exception, lower, hostPort))
            return false;
    }
    return true;
}

std::string HttpProxy::Name() const
{
    return host + ":" + std::to_string(port);
}

std::optional<HttpProxy> ParseProxy(const char *httpProxy, const char *noProxy,
                                    std::string_view variable)
{
    std::string_view address = Trimmed(httpProxy ? httpProxy : "");
    if (address.empty())
        return std::nullopt;
    if (const std::size_t scheme = address.find("://"); scheme != std::string_view::npos) {
        if (AsciiLower(address.substr(0, scheme)) != "http")
            Refuse(variable,
                   "a proxy of scheme \"" +
                       PrintableSetting(address.substr(0, std::min<std::size_t>(scheme, 20))) +
                       "\" is not supported; name an http:// proxy");
        address.remove_prefix(scheme + 3);
    }
    // A path, a query or a fragment after the host mean nothing to a proxy.
    address = address.substr(0, std::min(address.find_first_of("/?#"), address.size()));
    HttpProxy proxy;
    if (const std::size_t at = address.rfind('@'); at != std::string_view::npos) {
        const std::string_view credentials = address.substr(0, at);
        const std::size_t colon = credentials.find(':');
        const auto user = PercentDecoded(credentials.substr(0, colon));
        const auto password = PercentDecoded(
            colon == std::string_view::npos ? std::string_view() : credentials.substr(colon + 1));
        if (!user || !password)
            Refuse(variable, "the proxy's user or password holds a \"%\" that starts no escape");
        proxy.authorization = "Basic " + Base64(*user + ":" + *password);
        address.remove_prefix(at + 1);
    }
    const std::string hostPort(address);
    if (!IsValidHostSetting(hostPort))
        Refuse(variable,
               "\"" + PrintableSetting(hostPort) +
                   "\" is not a proxy host name or IPv4 address with an optional :port (1-65535)");
    const std::size_t colon = hostPort.find(':');
    proxy.host = hostPort.substr(0, colon);
    if (colon != std::string::npos)
        proxy.port = std::uint16_t(std::atoi(hostPort.c_str() + colon + 1));
    ReadExceptions(proxy, noProxy ? noProxy : "");
    return proxy;
}

std::optional<HttpProxy> ProxyFromEnvironment()
{
    const auto [name, value] = Variable("http_proxy", "HTTP_PROXY");
    return ParseProxy(value, Variable("no_proxy", "NO_PROXY").second, name);
}
