#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "web/PageError.h"
#include "web/Url.h"

// Address parsing and Location resolution: part 0 is an address, part 1 a Location seen from it.
// Whatever is accepted is a usable request target that reads back the same.

namespace {

void RequireUsable(const Url &url, const std::string &from)
{
    Require(!url.host.empty() && url.port >= 1, "an accepted address names a host and a port",
            from);
    Require(!url.target.empty() && url.target.front() == '/', "a target starts with /", from);
    for (const char c : url.target)
        Require(static_cast<unsigned char>(c) >= 32, "a target holds no control byte", from);
    Require(url.target.find('#') == std::string::npos, "the fragment never goes on the wire", from);
    const Url again = ParseUrl(url.Text());
    Require(again.host == url.host && again.port == url.port && again.target == url.target,
            "an address reads back as itself", url.Text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string> parts = InputParts(data, size);
    Url base;
    try {
        base = ParseUrl(parts[0]);
    } catch (const PageError &) {
        return 0;
    }
    RequireUsable(base, parts[0]);
    if (parts.size() < 2)
        return 0;
    const std::string &location = parts[1];
    try {
        const Url next = ResolveLocation(base, location);
        RequireUsable(next, location);
        if (location.front() == '/' && location.substr(0, 2) != "//")
            Require(next.host == base.host && next.port == base.port,
                    "an absolute path stays on the same host", location);
    } catch (const PageError &) {
    }
    return 0;
}
