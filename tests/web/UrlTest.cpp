/*
 * Pins down how request addresses are split, how locations are resolved against a page, and the
 * exact text of a request. Named cases run through parameterised tests, while the refusals are
 * plain loops that expect a PageError. The tests for ResolveLocation, HostHeader and RequestText
 * all get their Url from ParseUrl, so a break in parsing shows up there too.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "web/PageError.h"
#include "web/RequestProfile.h"
#include "web/Url.h"

namespace {

struct ParseCase
{
    // Becomes the test's suffix through the lambda at the instantiation, so it must be unique
    // within the table and hold only letters, digits and underscores.
    const char *name;
    std::string text;
    std::string host;
    int port;
    std::string target;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the struct's
// namespace; without it a failure would print the case as raw bytes.
void PrintTo(const ParseCase &c, std::ostream *out)
{
    *out << c.name;
}

class ParseUrlAccepts : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseUrlAccepts, SplitsHostPortAndWireTarget)
{
    const ParseCase &c = GetParam();
    const Url url = ParseUrl(c.text);
    EXPECT_EQ(url.host, c.host);
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.target, c.target);
}

// A backslash turns into a slash unless it is the second byte of a double-byte character. 0xD5
// takes the backslash after it as its trail byte, so that one stays; 0x81 0x81 is already a whole
// pair, so the next backslash is converted; 0x80 and 0xFF start no pair.
INSTANTIATE_TEST_SUITE_P(
    Url, ParseUrlAccepts,
    testing::Values(
        ParseCase{"PathAndQuery", "http://www.baidu.com/s?wd=a", "www.baidu.com", 80, "/s?wd=a"},
        ParseCase{"SchemeAnyCaseNoPath", "HTTP://Host:8080", "Host", 8080, "/"},
        ParseCase{"QueryWithoutPath", "http://h?x=1", "h", 80, "/?x=1"},
        ParseCase{"FragmentAfterHost", "http://h#frag", "h", 80, "/"},
        ParseCase{"FragmentCutAtFirstHash", "http://h/a?b#c#d", "h", 80, "/a?b"},
        ParseCase{"LowestPort", "http://h:1/", "h", 1, "/"},
        ParseCase{"HighestPort", "http://h:65535/", "h", 65535, "/"},
        ParseCase{"BytesUnencoded", "http://h/s?wd=\xca\xd6%41+a b~", "h", 80,
                  "/s?wd=\xca\xd6%41+a b~"},
        ParseCase{"BackslashBecomesSlash", "http://h/a\\b?c\\d", "h", 80, "/a/b?c/d"},
        ParseCase{"BackslashAsGbkTrailByte", "http://h/s?wd=\xd5\\x", "h", 80, "/s?wd=\xd5\\x"},
        ParseCase{"BackslashAfterCompletePair", "http://h/\x81\x81\\", "h", 80, "/\x81\x81/"},
        ParseCase{"NonLeadBytesDoNotPair", "http://h/\x80\\\xff\\", "h", 80, "/\x80/\xff/"},
        ParseCase{"LeadByteLast", "http://h/a\x81", "h", 80, "/a\x81"},
        ParseCase{"ControlByteInsideFragmentIsNotSent", "http://h/a#\n", "h", 80, "/a"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Url, ParseUrlRefusesWhatItCannotRequest)
{
    // Port 0 and 65536 sit just outside the accepted 1 to 65535. The 0x81 before a line feed shows
    // that a lead byte does not hide a control byte. The explicit length of 21 carries the string
    // past its embedded zero byte; it takes in the 20 characters and the literal's own terminator.
    const std::string refused[] = {
        "https://127.0.0.1/",
        "ftp://127.0.0.1/",
        "127.0.0.1/s",
        "http://",
        "http:///path",
        "http://127.0.0.1:0/",
        "http://127.0.0.1:65536/",
        "http://127.0.0.1:/",
        "http://127.0.0.1:8o/",
        "http://127.0.0.1:123456/",
        "http://user@127.0.0.1/",
        "http://127.0.0.1 /",
        "http://[::1]/",
        "http://127.0.0.1/a\nb",
        "http://127.0.0.1/a\rb",
        "http://127.0.0.1/\x81\n",
        std::string("http://127.0.0.1/a\0b", 21),
        "http://127.0.0.1/a\x1f",
    };
    for (const std::string &text : refused)
        EXPECT_THROW(ParseUrl(text), PageError) << text;
}

struct LocationCase
{
    const char *name;
    std::string location;
    std::string expected;  // the resolved address as text
};

void PrintTo(const LocationCase &c, std::ostream *out)
{
    *out << c.name;
}

class ResolveLocationFrom : public testing::TestWithParam<LocationCase>
{
};

TEST_P(ResolveLocationFrom, PageInADirectory)
{
    const LocationCase &c = GetParam();
    // Has a port, two directory levels and a query, so each case shows which of them survive.
    const Url base = ParseUrl("http://h:81/dir/sub/page?q=1");
    EXPECT_EQ(ResolveLocation(base, c.location).Text(), c.expected);
}

// "../up?x" drops "page", climbs from /dir/sub/ to /dir/ and brings its own query. "../../../top"
// climbs once more than there are directories and stops at the root. "//other2" takes over the
// scheme but not port 81. "?only" replaces the query and keeps the page, while "#frag" changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Url, ResolveLocationFrom,
    testing::Values(LocationCase{"Absolute", "http://other/x", "http://other/x"},
                    LocationCase{"AbsoluteWithPort", "HTTP://other:82", "http://other:82/"},
                    LocationCase{"SchemeRelative", "//other2/y?z", "http://other2/y?z"},
                    LocationCase{"AbsolutePath", "/abs", "http://h:81/abs"},
                    LocationCase{"DotSegments", "/a/./b/../c", "http://h:81/a/c"},
                    LocationCase{"RelativePath", "rel", "http://h:81/dir/sub/rel"},
                    LocationCase{"ParentWithQuery", "../up?x", "http://h:81/dir/up?x"},
                    LocationCase{"AboveTheRoot", "../../../top", "http://h:81/top"},
                    LocationCase{"CurrentDirectory", "./", "http://h:81/dir/sub/"},
                    LocationCase{"QueryOnly", "?only", "http://h:81/dir/sub/page?only"},
                    LocationCase{"FragmentOnly", "#frag", "http://h:81/dir/sub/page?q=1"},
                    LocationCase{"Blanks", "  /trimmed\t", "http://h:81/trimmed"},
                    LocationCase{"RelativeWithBackslash", "rel\\x", "http://h:81/dir/sub/rel/x"},
                    LocationCase{"GbkBytesKept", "/s?wd=\xca\xd6", "http://h:81/s?wd=\xca\xd6"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Url, ResolveLocationRefusesOtherSchemesAndEmptyTargets)
{
    const Url base = ParseUrl("http://h/page");
    // "http:relative" has the right scheme but no "//", and "localhost:81/x" must not pass as a
    // relative path. Blanks alone count as empty, since they are trimmed.
    const std::string refused[] = {
        "https://h/",   "HTTPS://h/",    "ftp://h/",       "javascript:alert(1)",
        "mailto:a@b.c", "http:relative", "localhost:81/x", "",
        "   ",          "/a\nb"};
    for (const std::string &location : refused)
        EXPECT_THROW(ResolveLocation(base, location), PageError) << location;
}

TEST(Url, HostHeaderNamesOnlyAPortOtherThan80)
{
    EXPECT_EQ(ParseUrl("http://www.baidu.com:80/").HostHeader(), "www.baidu.com");
    EXPECT_EQ(ParseUrl("http://www.baidu.com:8080/").HostHeader(), "www.baidu.com:8080");
}

// Compares the whole text, so the order, spelling and spacing of the headers are all fixed. The
// target's escapes go out as they came in.
TEST(RequestProfile, RequestTextIsTheFixedProfileWithCookieLast)
{
    const std::string expected =
        "GET /s?wd=%CA%D6 HTTP/1.1\r\n"
        "Connection: Keep-Alive\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n"
        "Cache-control: no-cache\r\n"
        "Host: www.baidu.com\r\n"
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
        "application/msword, application/x-shockwave-flash, application/x-icq, */*\r\n"
        "Accept-Language: zh-cn\r\n"
        "Referer: http://www.baidu.com/\r\n"
        "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; SV1; .NET CLR 1.1.4322)\r\n"
        "Cookie: a=1; b=2\r\n"
        "\r\n";
    EXPECT_EQ(RequestText(ParseUrl("http://www.baidu.com/s?wd=%CA%D6"), "http://www.baidu.com/",
                          "a=1; b=2"),
              expected);
}

}  // namespace
