#include <string>

#include <gtest/gtest.h>

#include "web/PublicSuffixes.h"

namespace {

// A redirect that stays within these is an ordinary one; leaving them makes a page without its
// marker a refusal.
TEST(PublicSuffixes, RegistrableDomainIsWhatOneOwnerHolds)
{
    struct Case
    {
        std::string host;
        std::string domain;
    };
    const Case cases[] = {
        {"index.baidu.com", "baidu.com"},
        {"www.baidu.com", "baidu.com"},
        {"wappass.baidu.com", "baidu.com"},
        {"www.sogou.com", "sogou.com"},
#ifdef VORNIX_HAVE_LIBPSL
        // Without the list (the Windows cross build) only the last two labels are known.
        {"a.b.example.com.cn", "example.com.cn"},
#endif
        {"127.0.0.1", "127.0.0.1"},
        {"::1", "::1"},
        {"localhost", "localhost"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RegistrableDomain(c.host), c.domain) << c.host;
}

}  // namespace
