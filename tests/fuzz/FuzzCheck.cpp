/*
 * Helpers of the fuzz programs: they end the process on a broken property, cut the input bytes
 * into parts and reduce a host name to its registrable domain.
 */
#include "FuzzCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <libpsl.h>

#include "web/HeaderText.h"
#include "web/TextOperations.h"

void Require(bool holds, std::string_view property, std::string_view detail)
{
    if (holds)
        return;
    // Neither view need end in a null byte, so each is printed with its length, the detail cut to
    // 2000 bytes.
    std::fprintf(stderr, "property broken: %.*s\n%.*s\n", int(property.size()), property.data(),
                 int(std::min<std::size_t>(detail.size(), 2000)), detail.data());
    std::abort();
}

std::vector<std::string> InputParts(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    // An empty input still gives one empty part, so callers may read parts[0] unchecked.
    if (input.empty())
        return {std::string()};
    return SplitByMarker(input, "\n=====\n");
}

std::string SiteOf(std::string_view hostName)
{
    // Host names are case-blind, and the public suffix list holds lower-case names only.
    const std::string host = AsciiLower(hostName);
    if (host.find_first_not_of("0123456789.") == std::string::npos)
        return host;
    // Loaded once, on the first call that needs it; the list built into libpsl serves when
    // psl_latest finds none.
    static const psl_ctx_t *const list = [] {
        const psl_ctx_t *latest = psl_latest(nullptr);
        return latest != nullptr ? latest : psl_builtin();
    }();
    const char *site = psl_registrable_domain(list, host.c_str());
    return site != nullptr ? std::string(site) : host;
}
