#include "PublicSuffixes.h"

#ifdef VORNIX_HAVE_LIBPSL
#include <libpsl.h>
#endif

namespace {

// IPv4 digits and dots, or IPv6 with its colons: no domain to register.
bool IsAddress(const std::string &host)
{
    return host.find_first_not_of("0123456789.") == std::string::npos ||
        host.find(':') != std::string::npos;
}

#ifdef VORNIX_HAVE_LIBPSL
// Debian's copy of the public-suffix list, or the one built into libpsl when it is missing.
const psl_ctx_t *PublicSuffixes()
{
    static const psl_ctx_t *const list = [] {
        const psl_ctx_t *latest = psl_latest(nullptr);
        return latest != nullptr ? latest : psl_builtin();
    }();
    return list;
}
#endif

}  // namespace

#ifdef VORNIX_HAVE_LIBPSL
bool IsCookieDomainOf(const std::string &host, const std::string &domain)
{
    return psl_is_cookie_domain_acceptable(PublicSuffixes(), host.c_str(), domain.c_str()) != 0;
}

std::string RegistrableDomain(const std::string &host)
{
    if (IsAddress(host))
        return host;
    const char *domain = psl_registrable_domain(PublicSuffixes(), host.c_str());
    return domain != nullptr ? std::string(domain) : host;
}
#else
// Without the list only a top-level domain is known to be a public suffix.
bool IsCookieDomainOf(const std::string &, const std::string &domain)
{
    return domain.find('.') != std::string::npos;
}

std::string RegistrableDomain(const std::string &host)
{
    if (IsAddress(host))
        return host;
    const std::size_t last = host.rfind('.');
    if (last == std::string::npos || last == 0)
        return host;
    const std::size_t before = host.rfind('.', last - 1);
    return before == std::string::npos ? host : host.substr(before + 1);
}
#endif
