#include <array>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/WireChecks.h"
#include "support/CookieNames.h"
#include "web/CookieJar.h"
#include "web/Url.h"

// The cookie jar across hops and hosts: each part of the input is one Set-Cookie (or, by its
// first byte, Set-Cookie2) value from one of a few related and unrelated hosts. Checks that a
// cookie never reaches a host of another site and that the header stays bounded and clean.

namespace {

constexpr std::array<const char *, 9> kHosts = {
    "www.example.com", "img.example.com", "example.com", "other.org", "a.example.co.uk",
    "b.example.co.uk", "c.other.co.uk",   "127.0.0.1",   "localhost"};
constexpr std::array<const char *, 3> kPaths = {"/", "/a/", "/a/b?q=1"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CookieJar jar;
    std::map<std::string, std::string> receivedBySite;  // every value a site sent, joined
    for (const std::string &part : InputParts(data, size)) {
        if (part.size() < 2)
            continue;
        const auto choice = static_cast<unsigned char>(part[0]);
        const std::string host = kHosts[choice % kHosts.size()];
        const Url from =
            ParseUrl(std::string("http://") + host + kPaths[choice / 16 % kPaths.size()]);
        const std::string value = part.substr(2);
        if (part[1] == '2')
            jar.Store2(from, value);
        else
            jar.Store(from, value);
        receivedBySite[SiteOf(host)] += value + '\n';
    }

    for (const char *host : kHosts) {
        for (const char *path : kPaths) {
            const std::string header =
                jar.HeaderFor(ParseUrl(std::string("http://") + host + path));
            Require(header.size() <= 8192, "the Cookie header stays bounded");
            for (const char c : header) {
                const auto byte = static_cast<unsigned char>(c);
                Require(byte >= 32 && byte != 127, "no control byte in the Cookie header", header);
            }
            const std::vector<std::string> names = CookieNames(header);
            Require(names.size() <= 300, "at most 300 cookies", header.substr(0, 200));
            const std::string &sameSite = receivedBySite[SiteOf(host)];
            for (const std::string &name : names)
                Require(sameSite.find(name) != std::string::npos,
                        "a cookie goes only to the site that set it",
                        "cookie " + name + " sent to " + host);
        }
    }
    return 0;
}
