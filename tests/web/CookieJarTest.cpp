/*
 * Stores Set-Cookie headers in a CookieJar and compares the Cookie header that the jar then gives
 * for a URL. The first part is a table of cases run by one parameterised body: each case replays
 * its headers in order into a fresh jar and asks for one header string. The later tests fill a jar
 * far beyond its limits and check which cookies remain, reading the names back from the header
 * with CookieNames. Order carries meaning throughout, because age decides both what is dropped and
 * how cookies of equal path length are sorted.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/CookieNames.h"
#include "web/CookieJar.h"
#include "web/Url.h"

namespace {

// One header as a server would send it, with the URL of the response that carried it; that URL
// supplies the host and default path when the header names neither.
struct Received
{
    std::string from;
    std::string header;
    // Selects Store2 instead of Store. The default lets the many plain cases leave it out of their
    // braces.
    bool version2 = false;
};

struct CookieCase
{
    const char *name;
    // Replayed from first to last, so a later entry can replace or remove what an earlier one
    // stored.
    std::vector<Received> received;
    std::string to;
    // The whole header, compared exactly, so it also fixes the order of the cookies; empty means
    // that no cookie may be sent.
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CookieCase. It makes a failure show the case name instead of a dump of the struct's bytes.
void PrintTo(const CookieCase &c, std::ostream *out)
{
    *out << c.name;
}

class CookieJarSends : public testing::TestWithParam<CookieCase>
{
};

TEST_P(CookieJarSends, MatchingCookiesOnly)
{
    const CookieCase &c = GetParam();
#ifndef VORNIX_HAVE_LIBPSL
    // The string must equal the name in the table below. If only one of them is renamed, a build
    // without libpsl runs the case instead of skipping it.
    if (std::string_view(c.name) == "PublicSuffixOfTwoLabelsRefused")
        GTEST_SKIP() << "built without libpsl: only one-label suffixes are known";
#endif
    // Each case gets its own jar, so no case depends on cookies left by another.
    CookieJar jar;
    for (const Received &r : c.received) {
        if (r.version2)
            jar.Store2(ParseUrl(r.from), r.header);
        else
            jar.Store(ParseUrl(r.from), r.header);
    }
    EXPECT_EQ(jar.HeaderFor(ParseUrl(c.to)), c.expected);
}

// The generator at the end turns each case name into a test name, so names must be unique and hold
// only characters that GoogleTest accepts. In LongerPathFirstThenOlder, c=3 comes from /x/y/z and
// so gets the directory /x/y as its path; it ties with b=2, which is older and goes first, while
// a=1 with path / comes last. NulInCookie2Ignored passes an explicit length because building the
// string from the literal alone would stop at the embedded NUL.
INSTANTIATE_TEST_SUITE_P(
    CookieJar, CookieJarSends,
    testing::Values(
        CookieCase{"HostOnlySameHost", {{"http://a.com/x", "k=v"}}, "http://a.com/y", "k=v"},
        CookieCase{"HostOnlyNotToSubdomain", {{"http://a.com/", "k=v"}}, "http://b.a.com/", ""},
        CookieCase{"HostNameAnyCase", {{"http://A.com/", "k=v"}}, "http://a.COM/", "k=v"},
        CookieCase{"PortIsIgnored", {{"http://a.com:81/", "k=v"}}, "http://a.com:82/", "k=v"},
        CookieCase{"DomainToSubdomain",
                   {{"http://www.a.com/", "k=v; Domain=.a.com"}},
                   "http://img.a.com/",
                   "k=v"},
        CookieCase{
            "DomainToItself", {{"http://www.a.com/", "k=v; domain=A.com"}}, "http://a.com/", "k=v"},
        CookieCase{"DomainIsNotASuffixMatch",
                   {{"http://www.a.com/", "k=v; Domain=a.com"}},
                   "http://bada.com/",
                   ""},
        CookieCase{
            "ForeignDomainRefused", {{"http://a.com/", "k=v; Domain=b.com"}}, "http://b.com/", ""},
        CookieCase{"IpHostDomainMustBeEqual",
                   {{"http://127.0.0.1/", "k=v; Domain=0.0.1"}},
                   "http://127.0.0.1/",
                   ""},
        CookieCase{"IpHostDomainEqual",
                   {{"http://127.0.0.1/", "k=v; Domain=127.0.0.1"}},
                   "http://127.0.0.1/",
                   "k=v"},
        CookieCase{"PathPrefixAtSlash",
                   {{"http://a.com/", "k=v; Path=/docs"}},
                   "http://a.com/docs/x",
                   "k=v"},
        CookieCase{
            "PathExact", {{"http://a.com/", "k=v; Path=/docs"}}, "http://a.com/docs?q", "k=v"},
        CookieCase{"PathPrefixNotAtSlash",
                   {{"http://a.com/", "k=v; Path=/docs"}},
                   "http://a.com/docsx",
                   ""},
        CookieCase{"PathAbove", {{"http://a.com/", "k=v; Path=/docs"}}, "http://a.com/", ""},
        CookieCase{"DefaultPathIsTheDirectory",
                   {{"http://a.com/dir/page", "k=v"}},
                   "http://a.com/dir/other",
                   "k=v"},
        CookieCase{
            "DefaultPathNotOutside", {{"http://a.com/dir/page", "k=v"}}, "http://a.com/other", ""},
        CookieCase{"MaxAgeZeroRemoves",
                   {{"http://a.com/", "k=v"}, {"http://a.com/", "k=x; Max-Age=0"}},
                   "http://a.com/",
                   ""},
        CookieCase{
            "NegativeMaxAgeNotStored", {{"http://a.com/", "k=v; Max-Age=-1"}}, "http://a.com/", ""},
        CookieCase{"MaxAgeBeatsExpires",
                   {{"http://a.com/", "k=v; Expires=Thu, 01 Jan 1970 00:00:00 GMT; Max-Age=60"}},
                   "http://a.com/",
                   "k=v"},
        CookieCase{"PastExpiresRemoves",
                   {{"http://a.com/", "k=v"},
                    {"http://a.com/", "k=; expires=Thu, 01-Jan-70 00:00:01 GMT"}},
                   "http://a.com/",
                   ""},
        CookieCase{"FutureExpiresKeeps",
                   {{"http://a.com/", "k=v; Expires=Wed, 09 Jun 2100 10:18:14 GMT"}},
                   "http://a.com/",
                   "k=v"},
        CookieCase{"UnreadableExpiresIgnored",
                   {{"http://a.com/", "k=v; Expires=soon"}},
                   "http://a.com/",
                   "k=v"},
        CookieCase{"SecureNeverSent", {{"http://a.com/", "k=v; Secure"}}, "http://a.com/", ""},
        CookieCase{"ReplacedValue",
                   {{"http://a.com/", "k=1"}, {"http://a.com/", "k=2"}},
                   "http://a.com/",
                   "k=2"},
        CookieCase{"LongerPathFirstThenOlder",
                   {{"http://a.com/", "a=1; Path=/"},
                    {"http://a.com/", "b=2; Path=/x/y"},
                    {"http://a.com/x/y/z", "c=3"}},
                   "http://a.com/x/y/z",
                   "b=2; c=3; a=1"},
        CookieCase{"Cookie2ListsSeveral",
                   {{"http://a.com/", "a=1; Version=1, b=\"2\"; Version=1", true}},
                   "http://a.com/",
                   "a=1; b=\"2\""},
        CookieCase{"NoEqualsIgnored",
                   {{"http://a.com/", "novalue"}, {"http://a.com/", "=v"}},
                   "http://a.com/",
                   ""},
        CookieCase{"EmptyValueKept", {{"http://a.com/", "k="}}, "http://a.com/", "k="},
        CookieCase{"NeverExpiringDateKeeps",
                   {{"http://a.com/", "k=v; Expires=Fri, 31 Dec 9999 23:59:59 GMT"}},
                   "http://a.com/",
                   "k=v"},
        CookieCase{"YearBeyondTheCalendarKeeps",
                   {{"http://a.com/", "k=v; Expires=Fri, 31 Dec 2147483647 23:59:59 GMT"}},
                   "http://a.com/",
                   "k=v"},
        CookieCase{"BareCarriageReturnIgnored",
                   {{"http://a.com/", "a=b\rX-Injected: 1"}, {"http://a.com/", "k=v"}},
                   "http://a.com/",
                   "k=v"},
        CookieCase{"NulInCookie2Ignored",
                   {{"http://a.com/", std::string("a=1, b=x\0y", 11), true}},
                   "http://a.com/",
                   "a=1"},
        CookieCase{"DeleteByteInNameIgnored", {{"http://a.com/", "a\x7f=1"}}, "http://a.com/", ""},
        CookieCase{"TopLevelDomainRefused",
                   {{"http://a.example.com/", "k=v; Domain=com"}},
                   "http://a.example.com/",
                   ""},
        CookieCase{"PublicSuffixOfTwoLabelsRefused",
                   {{"http://shop.example.co.uk/", "k=v; Domain=.co.uk"}},
                   "http://other.co.uk/",
                   ""},
        CookieCase{"RegistrableDomainAccepted",
                   {{"http://shop.example.co.uk/", "k=v; Domain=example.co.uk"}},
                   "http://img.example.co.uk/",
                   "k=v"}),
    [](const auto &info) { return std::string(info.param.name); });

// Fourteen hops that each set a thousand cookies, as a hostile redirect chain can.
TEST(CookieJar, FloodKeepsTheNewestCookiesOfABoundedNumber)
{
    CookieJar jar;
    const Url host = ParseUrl("http://a.com/");
    for (int hop = 0; hop < 14; ++hop) {
        // The hop is part of the name, so all 14000 names differ and none merely replaces an
        // earlier cookie.
        for (int i = 0; i < 1000; ++i)
            jar.Store(host, "c" + std::to_string(hop) + "_" + std::to_string(i) + "=v");
    }
    const std::string header = jar.HeaderFor(host);
    const std::vector<std::string> names = CookieNames(header);
    // Of the last hop's 1000 cookies the newest 50 are left, numbers 950 to 999. They share one
    // path, so the header lists them oldest first and the front is the oldest survivor.
    EXPECT_EQ(names.size(), 50u);
    EXPECT_EQ(names.front(), "c13_950");
    EXPECT_EQ(names.back(), "c13_999");
    // Fifty pairs such as c13_950=v take 9 bytes each, and 49 separators add 98, which makes 548.
    // The count limit is therefore what cuts this header, not the byte limit.
    EXPECT_LE(header.size(), 8192u);
}

TEST(CookieJar, FloodFromManyHostsKeepsThreeHundredInAll)
{
    CookieJar jar;
    // The cookies come from 20 hosts but all name the domain a.com. The site number in the name
    // keeps them from replacing one another.
    for (int site = 0; site < 20; ++site) {
        const Url host = ParseUrl("http://s" + std::to_string(site) + ".a.com/");
        for (int i = 0; i < 40; ++i)
            jar.Store(host,
                      "c" + std::to_string(site) + "_" + std::to_string(i) + "=v; Domain=a.com");
    }
    const std::vector<std::string> names = CookieNames(jar.HeaderFor(ParseUrl("http://a.com/")));
    // Every cookie is for a.com, so its own limit of 50 applies first.
    ASSERT_EQ(names.size(), 50u);
    // The last cookie stored is the last one listed, which shows that the old ones were dropped
    // and not the new ones.
    EXPECT_EQ(names.back(), "c19_39");

    // Without a Domain attribute each cookie belongs to its own host. Forty per host stays below
    // the limit of 50, so only the limit on the whole jar can remove any here.
    CookieJar hosts;
    for (int site = 0; site < 20; ++site) {
        const Url host = ParseUrl("http://s" + std::to_string(site) + ".a.com/");
        for (int i = 0; i < 40; ++i)
            hosts.Store(host, "c" + std::to_string(i) + "=v");
    }
    // 800 cookies of 20 hosts: the 300 newest are kept, the oldest 500 went.
    EXPECT_EQ(hosts.HeaderFor(ParseUrl("http://s11.a.com/")), "");
    // Counting back from the newest, s19 to s13 hold 7 * 40 = 280 cookies, which leaves 20 of the
    // 300 for s12 and none for s11.
    EXPECT_EQ(CookieNames(hosts.HeaderFor(ParseUrl("http://s12.a.com/"))).size(), 20u);
    EXPECT_EQ(CookieNames(hosts.HeaderFor(ParseUrl("http://s19.a.com/"))).size(), 40u);
}

TEST(CookieJar, CookieHeaderStaysBounded)
{
    CookieJar jar;
    const Url host = ParseUrl("http://a.com/");
    // Each pair is 1003 or 1004 bytes long, so 40 of them pass the count limit but are far too
    // many for one header.
    for (int i = 0; i < 40; ++i)
        jar.Store(host, "c" + std::to_string(i) + "=" + std::string(1000, 'x'));
    // The pair is 5009 bytes long and would fit into 8192 on its own, and it is also the newest;
    // it is still expected to be absent.
    jar.Store(host, "too_long=" + std::string(5000, 'x'));
    const std::string header = jar.HeaderFor(host);
    EXPECT_LE(header.size(), 8192u);
    // Eight pairs of at most 1004 bytes with seven separators need at most 8046 bytes; a ninth
    // would pass 8192.
    EXPECT_EQ(CookieNames(header).size(), 8u);
    EXPECT_EQ(header.find("too_long"), std::string::npos);
}

}  // namespace
