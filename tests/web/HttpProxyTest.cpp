#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "web/HttpProxy.h"
#include "web/Sites.h"

namespace {

TEST(HttpProxy, AddressesAreReadAsCurlReadsThem)
{
    struct
    {
        const char *value;
        std::string host;
        int port;
        std::string authorization;
    } const cases[] = {
        {"http://proxy.example:3128", "proxy.example", 3128, ""},
        {"http://proxy.example:3128/", "proxy.example", 3128, ""},
        {"HTTP://10.0.0.1:8080", "10.0.0.1", 8080, ""},
        {"proxy.example:3128", "proxy.example", 3128, ""},
        {"proxy.example", "proxy.example", 1080, ""},
        {" http://proxy.example:3128 ", "proxy.example", 3128, ""},
        // Basic credentials of "user:pass", and of "us@r:p:ss" written percent-encoded.
        {"http://user:pass@proxy.example:3128", "proxy.example", 3128, "Basic dXNlcjpwYXNz"},
        {"http://us%40r:p%3Ass@proxy.example", "proxy.example", 1080, "Basic dXNAcjpwOnNz"},
        {"http://user@proxy.example:3128", "proxy.example", 3128, "Basic dXNlcjo="},
    };
    for (const auto &c : cases) {
        const std::optional<HttpProxy> proxy = ParseProxy(c.value, nullptr);
        ASSERT_TRUE(proxy) << c.value;
        EXPECT_EQ(proxy->host, c.host) << c.value;
        EXPECT_EQ(proxy->port, c.port) << c.value;
        EXPECT_EQ(proxy->authorization, c.authorization) << c.value;
        EXPECT_EQ(proxy->Name(), c.host + ":" + std::to_string(c.port)) << c.value;
    }
    EXPECT_FALSE(ParseProxy(nullptr, "*"));
    EXPECT_FALSE(ParseProxy("", nullptr));
    EXPECT_FALSE(ParseProxy("  ", nullptr));
}

// A value that names no http proxy is refused with the variable's name, and never with the
// password it may hold.
TEST(HttpProxy, AnAddressThatIsNoneIsRefusedWithoutItsPassword)
{
    const char *const bad[] = {
        "https://secret:hunter2@proxy.example:3128",
        "socks5://proxy.example:1080",
        "http://secret:hunter2@proxy.example:99999",
        "http://secret:hunter2@",
        "http://secret:hunt%zz@proxy.example",
        "http://:3128",
        "http://pro xy:3128",
    };
    for (const char *value : bad) {
        try {
            ParseProxy(value, nullptr, "HTTP_PROXY");
            ADD_FAILURE() << value << " was taken";
        } catch (const SiteConfigError &error) {
            const std::string what = error.what();
            EXPECT_TRUE(what.starts_with("HTTP_PROXY: ")) << what;
            EXPECT_EQ(what.find("hunter2"), std::string::npos) << what;
            EXPECT_EQ(what.find("hunt%zz"), std::string::npos) << what;
        }
    }
}

TEST(HttpProxy, NoProxyNamesTheHostsAskedDirectly)
{
    struct
    {
        const char *noProxy;
        const char *host;
        int port;
        bool carried;
    } const cases[] = {
        {nullptr, "www.baidu.com", 80, true},
        {"", "www.baidu.com", 80, true},
        {"*", "www.baidu.com", 80, false},
        {"baidu.com", "www.baidu.com", 80, false},
        {"baidu.com", "baidu.com", 80, false},
        {"baidu.com", "BAIDU.COM.", 80, false},
        {".baidu.com", "index.baidu.com", 80, false},
        {"*.baidu.com", "index.baidu.com", 80, false},
        {"baidu.com", "notbaidu.com", 80, true},
        {"baidu.com", "baidu.com.cn", 80, true},
        {"sogou.com, baidu.com", "www.baidu.com", 80, false},
        {"sogou.com baidu.com", "www.baidu.com", 80, false},
        {"sogou.com", "www.baidu.com", 80, true},
        // An entry with a port covers only that port.
        {"baidu.com:8080", "www.baidu.com", 8080, false},
        {"baidu.com:8080", "www.baidu.com", 80, true},
        {"127.0.0.1", "127.0.0.1", 5000, false},
        {"127.0.0.0/8", "127.1.2.3", 80, false},
        {"10.0.0.0/8", "127.0.0.1", 80, true},
        {"0.0.0.0/0", "192.168.1.1", 80, false},
        {"localhost", "127.0.0.1", 80, true},
        // Malformed entries are passed over.
        {"baidu.com:http, /8, 1.2.3.4/40", "www.baidu.com", 80, true},
    };
    for (const auto &c : cases) {
        const std::optional<HttpProxy> proxy = ParseProxy("proxy.example:3128", c.noProxy);
        ASSERT_TRUE(proxy);
        EXPECT_EQ(proxy->Carries(c.host, std::uint16_t(c.port)), c.carried)
            << (c.noProxy ? c.noProxy : "(unset)") << " / " << c.host << ":" << c.port;
    }
}

}  // namespace
