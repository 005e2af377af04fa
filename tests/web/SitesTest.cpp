/*
 * Checks which host settings are accepted and how SitesFromEnvironment turns environment variables
 * into site addresses and a proxy. Two tables of strings go straight to IsValidHostSetting. The
 * other cases run on a fixture, because the environment belongs to the whole process: it saves and
 * clears the variables before a case and restores them afterwards. Each case sets what it needs
 * first and then calls SitesFromEnvironment again, so a later call has to see the changed
 * variables.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "web/Sites.h"

namespace {

TEST(Sites, HostSettingsThatAreAccepted)
{
    // The edges that still pass: ports 1 and 65535, a port with a leading zero, a name that starts
    // with a digit, and a label of 63 characters, the longest DNS allows.
    const std::string valid[] = {"www.baidu.com",
                                 "index.baidu.com",
                                 "localhost",
                                 "127.0.0.1",
                                 "127.0.0.1:8080",
                                 "host:1",
                                 "host:65535",
                                 "a-b.c",
                                 "xn--fiq228c.com",
                                 "1e100.net",
                                 "WWW.SOGOU.COM",
                                 "h:080",
                                 std::string(63, 'a') + ".com"};
    for (const std::string &value : valid)
        EXPECT_TRUE(IsValidHostSetting(value)) << value;
}

TEST(Sites, HostSettingsThatAreRefused)
{
    // Just past the edges: ports 0 and 65536, a label of 64 characters, and digits with dots that
    // form no IPv4 address, such as "1.2.3". A scheme, a path, white space or a bracketed IPv6
    // address is refused too.
    const std::string invalid[] = {"",
                                   ":80",
                                   "host:",
                                   "host:0",
                                   "host:65536",
                                   "host:99999",
                                   "host:8o",
                                   "host:+80",
                                   "host:80:81",
                                   "http://www.baidu.com",
                                   "www.baidu.com/",
                                   "-host",
                                   "host-",
                                   "ho st",
                                   "host..com",
                                   ".host",
                                   "host.",
                                   "999.1.1.1",
                                   "1.2.3",
                                   "[::1]",
                                   "[::1]:80",
                                   "ex_ample.com",
                                   "\xd6\xf7\xbb\xfa.com",
                                   "www.baidu.com\n",
                                   " www.baidu.com",
                                   std::string(64, 'a') + ".com",
                                   std::string(254, 'a')};
    for (const std::string &value : invalid)
        EXPECT_FALSE(IsValidHostSetting(value)) << value;
}

// Puts the three variables back as they were, so the cases do not leak into each other.
class SitesFromEnvironmentTest : public testing::Test
{
protected:
    static constexpr const char *kNames[] = {"VORNIX_BAIDU_HOST", "VORNIX_INDEX_HOST",
                                             "VORNIX_SOGOU_HOST"};
    // Windows has one variable for both spellings.
    static constexpr const char *kProxyNames[] = {"http_proxy", "HTTP_PROXY", "no_proxy",
                                                  "NO_PROXY"};
    // Must equal the lengths of both name arrays together, 3 + 4, since it sizes m_saved and
    // bounds every loop over NameAt.
    static constexpr int kAll = 7;

    // Joins the two arrays into one index range: 0 to 2 are the sites, 3 to 6 the proxy names, so
    // 4 gives kProxyNames[1], "HTTP_PROXY".
    static const char *NameAt(int i) { return i < 3 ? kNames[i] : kProxyNames[i - 3]; }

    void SetUp() override
    {
        // Everything is saved before anything is cleared. Where both spellings are one variable,
        // clearing http_proxy first would lose the value before HTTP_PROXY is saved.
        for (int i = 0; i < kAll; ++i) {
            const char *value = std::getenv(NameAt(i));
            m_saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        for (int i = 0; i < kAll; ++i)
            Set(NameAt(i), std::nullopt);
    }

    void TearDown() override
    {
        for (int i = 0; i < kAll; ++i)
            Set(NameAt(i), std::nullopt);
        // Variables that were unset before the case have no saved value and stay cleared.
        for (int i = 0; i < kAll; ++i) {
            if (m_saved[i])
                Set(NameAt(i), m_saved[i]);
        }
    }

    static void Set(const char *name, const std::optional<std::string> &value)
    {
#ifdef _WIN32
        // An empty value removes the variable here, so on Windows "" and nullopt have the same
        // effect; elsewhere "" leaves a variable that is set but empty.
        _putenv_s(name, value ? value->c_str() : "");
#else
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
#endif
    }

private:
    // nullopt records a variable that was unset, as distinct from one set to an empty string.
    std::optional<std::string> m_saved[kAll];
};

TEST_F(SitesFromEnvironmentTest, UnsetOrEmptyKeepsTheDefaults)
{
    // The other two stay unset from SetUp, so one call covers both the empty and the unset case.
    Set("VORNIX_INDEX_HOST", "");
    const Sites sites = SitesFromEnvironment();
    const Sites defaults;
    EXPECT_EQ(sites.baiduHost, defaults.baiduHost);
    EXPECT_EQ(sites.indexHost, defaults.indexHost);
    EXPECT_EQ(sites.sogouHost, defaults.sogouHost);
    EXPECT_EQ(sites.BaiduBase(), "http://www.baidu.com");
}

TEST_F(SitesFromEnvironmentTest, EachVariableSetsItsOwnSite)
{
    // Three different values, so that swapped variables would show; the last has no port, and none
    // may appear in its base address.
    Set("VORNIX_BAIDU_HOST", "127.0.0.1:8001");
    Set("VORNIX_INDEX_HOST", "index.local:8002");
    Set("VORNIX_SOGOU_HOST", "sogou.local");
    const Sites sites = SitesFromEnvironment();
    EXPECT_EQ(sites.BaiduBase(), "http://127.0.0.1:8001");
    EXPECT_EQ(sites.IndexBase(), "http://index.local:8002");
    EXPECT_EQ(sites.SogouBase(), "http://sogou.local");
}

TEST_F(SitesFromEnvironmentTest, MalformedValueNamesVariableAndValue)
{
    for (const char *name : kNames) {
        Set(name, "bad host:99");
        try {
            SitesFromEnvironment();
            // Records the failure without leaving the loop, so the remaining variables are still
            // tried.
            ADD_FAILURE() << name << " was accepted";
        } catch (const SiteConfigError &e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(name), std::string::npos) << message;
            EXPECT_NE(message.find("bad host:99"), std::string::npos) << message;
        }
        // Leaves only one bad variable per round; otherwise the error could name an earlier one.
        Set(name, std::nullopt);
    }
}

// The proxy is read as curl reads it: lower case first, and no_proxy beside it; without either
// variable there is none.
TEST_F(SitesFromEnvironmentTest, TheProxyIsReadBesideTheSites)
{
    EXPECT_FALSE(SitesFromEnvironment().proxy);
    Set("HTTP_PROXY", "http://upper.example:3128");
    Set("NO_PROXY", "baidu.com");
    Sites sites = SitesFromEnvironment();
    ASSERT_TRUE(sites.proxy);
    EXPECT_EQ(sites.proxy->Name(), "upper.example:3128");
    EXPECT_FALSE(sites.proxy->Carries("www.baidu.com", 80));
    EXPECT_TRUE(sites.proxy->Carries("www.sogou.com", 80));
#ifndef _WIN32
    // The upper-case pair is still set, so the swapped results for the two hosts show that both
    // lower-case names win.
    Set("http_proxy", "http://lower.example:8080");
    Set("no_proxy", "sogou.com");
    sites = SitesFromEnvironment();
    ASSERT_TRUE(sites.proxy);
    EXPECT_EQ(sites.proxy->Name(), "lower.example:8080");
    EXPECT_TRUE(sites.proxy->Carries("www.baidu.com", 80));
    EXPECT_FALSE(sites.proxy->Carries("www.sogou.com", 80));
#endif
    // The lower-case name would hide the next value, so it goes first; in the other order, Windows
    // would lose both.
    Set("http_proxy", std::nullopt);
    Set("HTTP_PROXY", "socks5://upper.example");
    EXPECT_THROW(SitesFromEnvironment(), SiteConfigError);
}

}  // namespace
