#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/LoopbackServer.h"
#include "web/BrowserClient.h"
#include "web/FailureText.h"
#include "web/HttpProxy.h"
#include "web/PageError.h"

using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// By default the connection stays open after the bytes, so a client that reads past the end of the
// answer has to wait. closeAfter ends the connection, which answers framed by the close or cut
// short need.
ScriptedAnswer Reply(std::string bytes, bool closeAfter = false)
{
    ScriptedAnswer answer;
    answer.bytes = std::move(bytes);
    answer.closeAfter = closeAfter;
    return answer;
}

// Sets only the limit on waiting for more data; a test that also needs a short limit on the whole
// request sets that field itself.
RequestLimits WaitLimit(std::chrono::milliseconds wait)
{
    RequestLimits limits;
    limits.wait = wait;
    return limits;
}

// Makes a new client for each call, so no test leans on what an earlier call left behind. The
// client is gone on return, so a test that wants to ask it for PageAddress or LeftDomain must hold
// its own. The path is appended as it stands, without escaping.
std::string Fetch(const LoopbackServer &server, const std::string &pathAndQuery,
                  RequestLimits limits = {})
{
    return NewBrowserClient("http://127.0.0.1/", limits)
        ->Get("http://" + server.HostPort() + pathAndQuery);
}

// Written out rather than taken from the client's own constants, so a changed byte shows.
std::string ExpectedRequest(const std::string &target, const std::string &host,
                            const std::string &referer)
{
    // The order here is the order on the wire, and the empty last element becomes the blank line
    // that ends the request.
    const std::string lines[] = {
        "GET " + target + " HTTP/1.1",
        "Connection: Keep-Alive",
        "Content-Type: application/x-www-form-urlencoded",
        "Cache-control: no-cache",
        "Host: " + host,
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
        "application/msword, application/x-shockwave-flash, application/x-icq, */*",
        "Accept-Language: zh-cn",
        "Referer: " + referer,
        "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; SV1; .NET CLR 1.1.4322)",
        ""};
    std::string request;
    for (const std::string &line : lines)
        request += line + "\r\n";
    return request;
}

struct WireCase
{
    const char *name;
    std::string pathAndQuery;  // appended to "http://127.0.0.1:<port>"
    std::string target;  // expected on the wire
    // Handed to the client and expected back unchanged, with or without a final slash.
    std::string referer;
};

void PrintTo(const WireCase &c, std::ostream *out)
{
    *out << c.name;
}

class WireRequest : public testing::TestWithParam<WireCase>
{
};

TEST_P(WireRequest, IsTheProfileByteForByte)
{
    const WireCase &c = GetParam();
    LoopbackServer server([](const RecordedRequest &) { return Reply(HttpAnswer(200, "page")); });
    const auto client = NewBrowserClient(c.referer);
    EXPECT_EQ(client->Get("http://" + server.HostPort() + c.pathAndQuery), "page");
    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Comparing the raw text as a whole also catches an added header, a changed order or a
    // different letter case, which lookups by name would miss.
    EXPECT_EQ(requests[0].raw, ExpectedRequest(c.target, server.HostPort(), c.referer));
    EXPECT_EQ(requests[0].target, c.target);
}

// Backslashes become slashes unless they are the second byte of a GBK pair. In "\xd5\\\xb1\\" both
// belong to a pair and stay; in "\x81\x81\\" the first two bytes already form one, so the
// backslash stands alone and changes. Looking only at the byte before it would get the second case
// wrong: the target has to be walked from the left, pair by pair. A lead byte at the very end has
// no partner and passes as it is. Blanks, plus signs and percent escapes are not encoded again.
INSTANTIATE_TEST_SUITE_P(
    BrowserClient, WireRequest,
    testing::Values(WireCase{"Plain", "/s?wd=abc", "/s?wd=abc", "http://www.baidu.com"},
                    WireCase{"RefererWithSlash", "/s?wd=abc", "/s?wd=abc", "http://www.baidu.com/"},
                    WireCase{"RawGbkPercentPlusBlank", "/s?wd=\xca\xd6\xbb\xfa%41+a b",
                             "/s?wd=\xca\xd6\xbb\xfa%41+a b", "http://www.baidu.com"},
                    WireCase{"FragmentCut", "/s?wd=C#sharp", "/s?wd=C", "http://www.baidu.com"},
                    WireCase{"FragmentRightAfterHost", "#x", "/", "http://www.baidu.com"},
                    WireCase{"QueryRightAfterHost", "?q=1", "/?q=1", "http://www.baidu.com"},
                    WireCase{"Backslashes", "/a\\b?c\\d", "/a/b?c/d", "http://www.baidu.com"},
                    WireCase{"BackslashAsGbkTrailByte", "/s?wd=\xd5\\\xb1\\", "/s?wd=\xd5\\\xb1\\",
                             "http://www.baidu.com"},
                    WireCase{"BackslashAfterGbkPair", "/s?wd=\x81\x81\\", "/s?wd=\x81\x81/",
                             "http://www.baidu.com"},
                    WireCase{"LeadByteLast", "/s?wd=a\xfe", "/s?wd=a\xfe", "http://www.baidu.com"},
                    WireCase{"DeleteAndHighBytesPass", "/s?wd=\x7f\x80\xff", "/s?wd=\x7f\x80\xff",
                             "http://www.baidu.com"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BrowserClient, ControlByteInTargetFailsWithoutConnecting)
{
    LoopbackServer server([](const RecordedRequest &) { return Reply(HttpAnswer(200, "page")); });
    // The s suffix keeps the zero byte inside the string; a plain literal would end at "a" and
    // test nothing. The last target puts a line feed after a GBK lead byte, so skipping over pairs
    // must not hide a control byte.
    const std::string targets[] = {"/s?wd=a\nb", "/s?wd=a\r\nX-Injected: 1",
                                   "/s?wd=\tx",  "/s?wd=a\0b"s,
                                   "/s?wd=\x1f", "/s?wd=\x81\n"};
    for (const std::string &target : targets)
        EXPECT_THROW(Fetch(server, target), PageError) << target;
    // A connection opened by a refused call would have been accepted before this one.
    EXPECT_EQ(Fetch(server, "/ok"), "page");
    EXPECT_EQ(server.ConnectionCount(), 1);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/ok");
}

TEST(BrowserClient, OnlyPlainHttpAddressesAreRequested)
{
    LoopbackServer server([](const RecordedRequest &) { return Reply(HttpAnswer(200, "page")); });
    const auto client = NewBrowserClient("http://127.0.0.1");
    // The first two use the server's real port, so a client that ignored the scheme would connect
    // and raise the count below. The third has no scheme and the fourth names port 0. The s suffix
    // gives the elements one common type, which the loop over a braced list requires.
    for (const std::string &url :
         {"https://" + server.HostPort() + "/", "ftp://" + server.HostPort() + "/",
          server.HostPort() + "/", "http://127.0.0.1:0/"s})
        EXPECT_THROW(client->Get(url), PageError) << url;
    EXPECT_EQ(Fetch(server, "/ok"), "page");
    EXPECT_EQ(server.ConnectionCount(), 1);
}

struct BodyCase
{
    const char *name;
    ScriptedAnswer answer;
    std::optional<std::string> body;  // nullopt: the call fails with PageError
};

void PrintTo(const BodyCase &c, std::ostream *out)
{
    *out << c.name;
}

class AnswerBody : public testing::TestWithParam<BodyCase>
{
};

TEST_P(AnswerBody, IsFramedByItsHeaders)
{
    const BodyCase &c = GetParam();
    // The answer is the same for every request, so only the client's reading decides the result.
    LoopbackServer server([&c](const RecordedRequest &) { return c.answer; });
    // A body read past its end would wait for more data: the short limit turns that into a failure.
    const RequestLimits limits = WaitLimit(1500ms);
    if (c.body) {
        EXPECT_EQ(Fetch(server, "/", limits), *c.body);
    } else {
        try {
            Fetch(server, "/", limits);
            ADD_FAILURE() << "a broken answer was taken for a page";
        } catch (const HttpStatusError &e) {
            // A 200 with a broken body has to fail as an ordinary PageError. This clause stands
            // first so that a status failure is reported instead of being accepted by the one
            // below.
            ADD_FAILURE() << "a broken answer is no status failure: " << e.what();
        } catch (const PageError &) {
        }
    }
}

// The framing itself is tested on the reader alone; these are the ends that come from the socket.
INSTANTIATE_TEST_SUITE_P(
    BrowserClient, AnswerBody,
    testing::Values(BodyCase{"ContentLength", Reply(HttpAnswer(200, "hello")), "hello"},
                    BodyCase{"UntilClose",
                             Reply("HTTP/1.1 200 OK\r\nServer: x\r\n\r\nuntil close\r\n", true),
                             "until close\r\n"},
                    BodyCase{"ShortBodyFails",
                             Reply("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true),
                             std::nullopt},
                    // A fresh connection cannot have gone stale: the close fails the call.
                    BodyCase{"ClosedBeforeStatusLine", Reply("", true), std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BrowserClient, FinalStatusOutside2xxCarriesStatusAndLine)
{
    // 304 is among them: without a Location it is a final answer like the others, not a redirect.
    for (const int status : {304, 401, 404, 407, 500}) {
        // No body length on purpose: a failing answer must not be waited on.
        LoopbackServer server([status](const RecordedRequest &) {
            // Every status carries the challenge header, so a client that reacted to it would show
            // up as a second request.
            return Reply("HTTP/1.1 " + std::to_string(status) +
                         " Some Reason\r\nWWW-Authenticate: Basic\r\n\r\n");
        });
        try {
            // The server leaves the connection open, so a client that waited for a body would run
            // into this limit instead of reporting the status.
            Fetch(server, "/", WaitLimit(1500ms));
            ADD_FAILURE() << status << " was taken for a page";
        } catch (const HttpStatusError &e) {
            EXPECT_EQ(e.Status(), status);
            EXPECT_EQ(e.StatusLine(), "HTTP/1.1 " + std::to_string(status) + " Some Reason");
        }
        EXPECT_EQ(server.Requests().size(), 1u) << "no credentials, no second try";
    }
}

// "/hop/<k>" redirects to "/hop/<k+1>" until k reaches the chain's length.
ScriptedAnswer RedirectChain(const RecordedRequest &request, int length)
{
    // Dropping the five characters of "/hop/" leaves the number: "/hop/3" gives 3. std::stoi
    // throws when no number follows, so this handler is only for hop targets.
    const int k = std::stoi(request.target.substr(5));
    if (k < length)
        return Reply(HttpAnswer(302, "moved", {"Location: /hop/" + std::to_string(k + 1)}));
    return Reply(HttpAnswer(200, "page " + std::to_string(k)));
}

TEST(BrowserClient, FourteenRedirectsAreFollowed)
{
    LoopbackServer server([](const RecordedRequest &r) { return RedirectChain(r, 14); });
    EXPECT_EQ(Fetch(server, "/hop/0"), "page 14");
    // Targets 0 to 13 redirect and 14 is the page: fourteen redirects, fifteen requests, all on
    // one connection.
    EXPECT_EQ(server.Requests().size(), 15u);
    EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST(BrowserClient, FifteenthRedirectFails)
{
    LoopbackServer server([](const RecordedRequest &r) { return RedirectChain(r, 15); });
    try {
        Fetch(server, "/hop/0");
        ADD_FAILURE() << "the chain was taken for a page";
    } catch (const PageError &e) {
        // Only the word is checked, so the message can be reworded as long as it still names the
        // redirect as the reason.
        EXPECT_NE(std::string(e.what()).find("redirect"), std::string::npos) << e.what();
    }
    // Targets 0 to 14 were asked for and each answered with a redirect. The fifteenth redirect
    // points at /hop/15, which must not be requested.
    EXPECT_EQ(server.Requests().size(), 15u);
}

struct LocationCase
{
    const char *name;
    std::string location;  // "{hp}" stands for the server's host and port
    std::string target;  // of the second request
};

void PrintTo(const LocationCase &c, std::ostream *out)
{
    *out << c.name;
}

class RedirectLocation : public testing::TestWithParam<LocationCase>
{
};

TEST_P(RedirectLocation, IsResolvedAgainstTheCurrentAddress)
{
    const LocationCase &c = GetParam();
    LoopbackServer server([&c](const RecordedRequest &r) {
        // Any other target gets the final page, so a wrongly resolved address shows in the
        // comparison of targets below and not as a failed call.
        if (r.target != "/dir/page?q=1")
            return Reply(HttpAnswer(200, "landed"));
        std::string location = c.location;
        // The port is known only once the server runs, so the four characters of the placeholder
        // give way to the Host of the request, which holds address and port.
        if (const auto at = location.find("{hp}"); at != std::string::npos)
            location.replace(at, 4, r.Header("Host"));
        return Reply(HttpAnswer(301, "", {"Location: " + location}));
    });
    EXPECT_EQ(Fetch(server, "/dir/page?q=1"), "landed");
    const std::vector<RecordedRequest> requests = server.Requests();
    // Stops the test before requests[1] is read from a list that may be shorter.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, c.target);
    EXPECT_EQ(requests[1].Header("Host"), server.HostPort());
    EXPECT_EQ(requests[1].method, "GET");
}

// The base is /dir/page?q=1. "other" replaces the last segment and drops the query, "../up" climbs
// from /dir/ to the root, and "?q=2" keeps the path and replaces only the query. High bytes in a
// Location go out unescaped, as they do in a requested address.
INSTANTIATE_TEST_SUITE_P(BrowserClient, RedirectLocation,
                         testing::Values(LocationCase{"Absolute", "http://{hp}/abs?x", "/abs?x"},
                                         LocationCase{"SchemeRelative", "//{hp}/sr", "/sr"},
                                         LocationCase{"AbsolutePath", "/top/\xca\xd6",
                                                      "/top/\xca\xd6"},
                                         LocationCase{"RelativePath", "other", "/dir/other"},
                                         LocationCase{"ParentPath", "../up", "/up"},
                                         LocationCase{"QueryOnly", "?q=2", "/dir/page?q=2"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BrowserClient, LocationMakesARedirectWhateverTheStatus)
{
    // Location is looked at before the status. A client that judged the status first would return
    // an empty page for 200 and fail for 404.
    for (const int status : {200, 201, 304, 404}) {
        LoopbackServer server([status](const RecordedRequest &r) {
            if (r.target == "/first")
                return Reply(HttpAnswer(status, "", {"Location: /second"}));
            return Reply(HttpAnswer(200, "second"));
        });
        EXPECT_EQ(Fetch(server, "/first"), "second") << status;
    }
}

TEST(BrowserClient, RedirectsThatCannotBeFollowedFail)
{
    // The heads stop before their last line end, because the handler adds a zero length and the
    // blank line. The first two lead to schemes the client does not request; the third has a
    // redirect status but no Location.
    const std::vector<std::string> heads = {"HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1/",
                                            "HTTP/1.1 301 Moved\r\nLocation: ftp://127.0.0.1/",
                                            "HTTP/1.1 302 Found"};
    for (const std::string &head : heads) {
        LoopbackServer server([&head](const RecordedRequest &) {
            return Reply(head + "\r\nContent-Length: 0\r\n\r\n");
        });
        EXPECT_THROW(Fetch(server, "/"), PageError) << head;
        // The failure comes straight from the first answer, with no second try.
        EXPECT_EQ(server.Requests().size(), 1u) << head;
    }
}

TEST(BrowserClient, RedirectToAnotherServerOpensItsOwnConnection)
{
    // Has to exist before the origin, whose Location needs this server's port.
    LoopbackServer target(
        [](const RecordedRequest &) { return Reply(HttpAnswer(200, "elsewhere")); });
    const std::string location = "Location: http://" + target.HostPort() + "/there";
    LoopbackServer origin(
        [&location](const RecordedRequest &) { return Reply(HttpAnswer(302, "", {location})); });
    EXPECT_EQ(Fetch(origin, "/here"), "elsewhere");
    ASSERT_EQ(target.Requests().size(), 1u);
    // The Host changes to the new server, while the Referer stays the one the client was made with
    // and does not become the redirecting page.
    EXPECT_EQ(target.Requests()[0].raw,
              ExpectedRequest("/there", target.HostPort(), "http://127.0.0.1/"));
    EXPECT_EQ(origin.ConnectionCount(), 1);
    EXPECT_EQ(target.ConnectionCount(), 1);
}

// Any http address is followed; the client tells where the page came from and whether that
// lies outside the asked host's registrable domain (127.0.0.1 and localhost are two).
TEST(BrowserClient, RedirectsToAnotherHostAreFollowedAndTold)
{
    LoopbackServer server([](const RecordedRequest &r) {
        if (r.target == "/away")
            return Reply(HttpAnswer(
                302, "", {"Location: http://localhost:" + r.Header("Host").substr(10) + "/there"}));
        if (r.target == "/near")
            return Reply(HttpAnswer(302, "", {"Location: /there"}));
        return Reply(HttpAnswer(200, "page of " + r.Header("Host")));
    });
    const std::string port = std::to_string(server.Port());
    struct Case
    {
        std::string target;
        std::string body;
        // The address of the last hop; without a redirect it is the requested one.
        std::string pageAddress;
        bool leftDomain;
    };
    const Case cases[] = {
        {"/away", "page of localhost:" + port, "http://localhost:" + port + "/there", true},
        {"/near", "page of 127.0.0.1:" + port, "http://127.0.0.1:" + port + "/there", false},
        {"/here", "page of 127.0.0.1:" + port, "http://127.0.0.1:" + port + "/here", false},
    };
    for (const Case &c : cases) {
        // Held in a variable because PageAddress and LeftDomain are asked after Get has returned.
        const auto client = NewBrowserClient("http://127.0.0.1/");
        EXPECT_EQ(client->Get("http://" + server.HostPort() + c.target), c.body) << c.target;
        EXPECT_EQ(client->PageAddress(), c.pageAddress) << c.target;
        EXPECT_EQ(client->LeftDomain(), c.leftDomain) << c.target;
    }
}

TEST(BrowserClient, CookiesOfTheCallGoOnItsLaterHopsOnly)
{
    LoopbackServer server([](const RecordedRequest &r) {
        // Of these cookies only a and b may go to /next. The Secure one does not travel over plain
        // http, the path /elsewhere does not cover /next, and example.com is not the host that
        // answered. The header name counts in any case, and Set-Cookie2 is taken as well.
        if (r.target == "/start")
            return Reply(
                HttpAnswer(302, "",
                           {"Location: /next", "Set-Cookie: a=1; Path=/", "Set-Cookie: s=x; Secure",
                            "set-cookie: far=2; Path=/elsewhere", "Set-Cookie2: b=2; Version=1",
                            "Set-Cookie: foreign=3; Domain=example.com"}));
        // Max-Age=0 deletes a, and c is new, so the third request carries "b=2; c=3". c names no
        // path and gets the default one, which for /next is the root and so covers /final.
        if (r.target == "/next")
            return Reply(HttpAnswer(
                302, "", {"Location: /final", "Set-Cookie: c=3", "Set-Cookie: a=gone; Max-Age=0"}));
        return Reply(HttpAnswer(200, "done", {"Set-Cookie: late=1"}));
    });
    const auto client = NewBrowserClient("http://127.0.0.1");
    EXPECT_EQ(client->Get("http://" + server.HostPort() + "/start"), "done");
    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[0].HasHeader("Cookie"));
    EXPECT_EQ(requests[1].headers.back(), std::make_pair("Cookie"s, "a=1; b=2"s));
    // Checked on the raw bytes too: the Cookie line comes after all the fixed lines, directly
    // before the blank line.
    const std::string tail = "\r\nCookie: a=1; b=2\r\n\r\n";
    EXPECT_EQ(requests[1].raw.substr(requests[1].raw.size() - tail.size()), tail);
    EXPECT_EQ(requests[2].Header("Cookie"), "b=2; c=3");

    // Nothing lasts into the next call.
    EXPECT_EQ(NewBrowserClient("http://127.0.0.1")->Get("http://" + server.HostPort() + "/final"),
              "done");
    // The answer to /final had already set late=1 in the first call, so cookies shared between
    // clients would appear here.
    EXPECT_FALSE(server.Requests().back().HasHeader("Cookie"));
}

struct ReuseCase
{
    const char *name;
    ScriptedAnswer redirect;
    // Expected for both requests together: 1 means the second hop reused the connection, 2 that it
    // opened a new one.
    int connections;
};

void PrintTo(const ReuseCase &c, std::ostream *out)
{
    *out << c.name;
}

class ConnectionBetweenHops : public testing::TestWithParam<ReuseCase>
{
};

TEST_P(ConnectionBetweenHops, IsKeptUnlessTheAnswerEndsIt)
{
    const ReuseCase &c = GetParam();
    LoopbackServer server([&c](const RecordedRequest &r) {
        return r.target == "/first" ? c.redirect : Reply(HttpAnswer(200, "second"));
    });
    EXPECT_EQ(Fetch(server, "/first"), "second");
    EXPECT_EQ(server.ConnectionCount(), c.connections);
    // Holds for ClosedSilently as well: what was sent into the closed connection is not recorded,
    // only the repeat is.
    EXPECT_EQ(server.Requests().size(), 2u);
}

// Reuse needs an answer that ends at a known place and does not announce the end of the
// connection. HTTP/1.1 stays open unless the header says close, HTTP/1.0 only if it says
// Keep-Alive, and a body that runs until the close uses the connection up. The chunked body must
// be read down to its final blank line, or the leftover bytes would be taken for the start of the
// next answer.
INSTANTIATE_TEST_SUITE_P(
    BrowserClient, ConnectionBetweenHops,
    testing::Values(
        ReuseCase{"KeptAlive", Reply(HttpAnswer(302, "moved", {"Location: /second"})), 1},
        // The server keeps it open: only the header can make the client leave it.
        ReuseCase{"ConnectionClose",
                  Reply(HttpAnswer(302, "", {"Location: /second", "Connection: close"})), 2},
        ReuseCase{"Http10",
                  Reply("HTTP/1.0 302 Found\r\nLocation: /second\r\nContent-Length: 0\r\n\r\n"), 2},
        ReuseCase{"Http10KeepAlive",
                  Reply("HTTP/1.0 302 Found\r\nLocation: /second\r\nConnection: "
                        "Keep-Alive\r\nContent-Length: 0\r\n\r\n"),
                  1},
        ReuseCase{"BodyUntilClose",
                  Reply("HTTP/1.1 302 Found\r\nLocation: /second\r\n\r\nmoved", true), 2},
        ReuseCase{"ChunkedBody",
                  Reply("HTTP/1.1 302 Found\r\nLocation: /second\r\nTransfer-Encoding: "
                        "chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n"),
                  1},
        // Closed without saying so: the request goes again on a fresh connection.
        ReuseCase{"ClosedSilently", Reply(HttpAnswer(302, "", {"Location: /second"}), true), 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BrowserClient, SilentServerFailsAfterTheWaitLimit)
{
    // The request is received but never answered, so nothing except the wait limit can end the
    // call.
    LoopbackServer server([](const RecordedRequest &) {
        ScriptedAnswer answer;
        answer.silent = true;
        return answer;
    });
    EXPECT_THROW(Fetch(server, "/", WaitLimit(300ms)), PageError);
}

TEST(BrowserClient, BodyThatStopsArrivingFailsAfterTheWaitLimit)
{
    LoopbackServer server([](const RecordedRequest &) {
        // Two of the five announced bytes come at once and the other three only after a pause far
        // longer than the 300 ms limit.
        ScriptedAnswer answer = Reply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab");
        answer.moreBytes = {"cde"};
        answer.pause = 10s;  // cut short by the server's destruction
        return answer;
    });
    EXPECT_THROW(Fetch(server, "/", WaitLimit(300ms)), PageError);
}

TEST(BrowserClient, DataThatKeepsArrivingKeepsTheCallGoing)
{
    LoopbackServer server([](const RecordedRequest &) {
        // Each piece comes well within the wait limit, all of them together take longer.
        ScriptedAnswer answer = Reply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n");
        // The first piece ends the head, and the last two are the closing chunk and its blank
        // line, so the waits fall inside the head, between chunks and before the end of the body.
        answer.moreBytes = {"\r\n", "3\r\nabc\r\n", "3\r\ndef\r\n", "0\r\n", "\r\n"};
        // Five pauses of 150 ms make 750 ms, more than the 500 ms limit, while each one is well
        // below it. A limit counted from the start of the call, not from the last data, would fail
        // here.
        answer.pause = 150ms;
        return answer;
    });
    EXPECT_EQ(Fetch(server, "/", WaitLimit(500ms)), "abcdef");
}

// Each byte comes within the wait limit, so only the limit on the whole request ends the call.
TEST(BrowserClient, TrickleEndsAtTheWholeRequestLimit)
{
    LoopbackServer server([](const RecordedRequest &request) {
        // The redirect comes first so that the limit has to span both hops of the call.
        if (request.target == "/")
            return Reply(HttpAnswer(302, "", {"Location: /slow"}));
        ScriptedAnswer answer = Reply("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
        // Forty single bytes at 100 ms apart would take about four seconds and still fall short of
        // the announced 100.
        answer.moreBytes.assign(40, "x");
        answer.pause = 100ms;
        return answer;
    });
    // Ten times the pause between bytes, so this limit does not run out first.
    RequestLimits limits = WaitLimit(1000ms);
    limits.whole = 1200ms;
    try {
        Fetch(server, "/", limits);
        ADD_FAILURE() << "the trickle was read to its end";
    } catch (const PageError &e) {
        // The message names the address the call began with, although the time ran out while /slow
        // was being read.
        EXPECT_EQ(std::string(e.what()),
                  "request for http://" + server.HostPort() + "/ took longer than 1200 ms");
        EXPECT_EQ(e.Cause().kind, FailureKind::TimedOut);
    }
}

TEST(BrowserClient, ResetAfterTheHeadFailsTheCall)
{
    LoopbackServer server([](const RecordedRequest &) {
        // Without a length the body would end at an orderly close, so a reset must be told apart
        // from one, or a page cut off midway would pass as complete.
        ScriptedAnswer answer = Reply("HTTP/1.1 200 OK\r\n\r\n");
        answer.resetAfter = true;
        answer.pause = 100ms;
        return answer;
    });
    EXPECT_THROW(Fetch(server, "/", WaitLimit(2000ms)), PageError);
}

// Before any byte of the answer, a reset may mean the kept-alive connection had gone stale.
TEST(BrowserClient, ResetBeforeTheAnswerOnAReusedConnectionSendsAgain)
{
    // Counts how often /second arrives: the first gets a reset without a single byte, the next one
    // the page. Declared before the server, so it outlives the handler that refers to it.
    int secondRequests = 0;
    LoopbackServer server([&secondRequests](const RecordedRequest &request) {
        // This redirect puts /second on a connection already used. Only there may a failure before
        // the first byte be answered by sending again; on a fresh connection it ends the call.
        if (request.target == "/")
            return Reply(HttpAnswer(302, "", {"Location: /second"}));
        if (++secondRequests > 1)
            return Reply(HttpAnswer(200, "second"));
        ScriptedAnswer answer;
        answer.resetAfter = true;
        return answer;
    });
    EXPECT_EQ(Fetch(server, "/", WaitLimit(2000ms)), "second");
    // The first connection carried / and the failed /second, the other one the repeat.
    EXPECT_EQ(server.ConnectionCount(), 2);
}

TEST(BrowserClient, RefusedConnectionFails)
{
    std::uint16_t port = 0;
    {
        // Lives only inside this block: it supplies a port that was in use a moment ago, and its
        // destruction leaves nobody listening there. The number has to be copied out before the
        // block ends.
        LoopbackServer gone([](const RecordedRequest &) { return Reply(HttpAnswer(200, "")); });
        port = gone.Port();
    }
    EXPECT_THROW(
        NewBrowserClient("http://127.0.0.1")->Get("http://127.0.0.1:" + std::to_string(port) + "/"),
        PageError);
}

// Through a proxy the request goes to it with the whole address as its target; everything else
// is the profile's, byte for byte, and the proxy's credentials go last, to the proxy alone.
TEST(BrowserClient, AProxyGetsTheWholeAddressAndTheProfile)
{
    LoopbackServer proxy([](const RecordedRequest &) { return Reply(HttpAnswer(200, "page")); });
    const auto withCredentials = ParseProxy(("http://user:pass@" + proxy.HostPort()).c_str(), "");
    const auto without = ParseProxy(proxy.HostPort().c_str(), "");
    ASSERT_TRUE(withCredentials && without);
    const std::string referer = "http://www.baidu.com/";
    EXPECT_EQ(NewBrowserClient(referer, {}, withCredentials)
                  ->Get("http://www.baidu.com/s?wd=\xca\xd6\xbb\xfa+a b#top"),
              "page");
    EXPECT_EQ(NewBrowserClient(referer, {}, without)->Get("http://index.example:8080/main?x=1"),
              "page");
    const std::vector<RecordedRequest> requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 2u);
    std::string expected =
        ExpectedRequest("http://www.baidu.com/s?wd=\xca\xd6\xbb\xfa+a b", "www.baidu.com", referer);
    expected.insert(expected.size() - 2, "Proxy-Authorization: Basic dXNlcjpwYXNz\r\n");
    EXPECT_EQ(requests[0].raw, expected);
    EXPECT_EQ(requests[1].raw,
              ExpectedRequest("http://index.example:8080/main?x=1", "index.example:8080", referer));
}

// A host that no_proxy names is asked directly, with the request as without a proxy.
TEST(BrowserClient, HostsThatNoProxyNamesAreAskedDirectly)
{
    LoopbackServer proxy([](const RecordedRequest &) { return Reply(HttpAnswer(200, "proxy")); });
    LoopbackServer site([](const RecordedRequest &) { return Reply(HttpAnswer(200, "site")); });
    const auto viaProxy = ParseProxy(proxy.HostPort().c_str(), "localhost, 127.0.0.1");
    EXPECT_EQ(NewBrowserClient("http://127.0.0.1/", {}, viaProxy)
                  ->Get("http://" + site.HostPort() + "/s?wd=a"),
              "site");
    EXPECT_TRUE(proxy.Requests().empty());
    ASSERT_EQ(site.Requests().size(), 1u);
    EXPECT_EQ(site.Requests()[0].raw,
              ExpectedRequest("/s?wd=a", site.HostPort(), "http://127.0.0.1/"));
}

// The proxy's own failures name the proxy, never the site: no connection to it, its demand for
// credentials, its gateway errors and what its Proxy-Status calls an error. A status the site
// gave passes through as the site's.
TEST(BrowserClient, TheProxysOwnFailuresNameTheProxy)
{
    std::uint16_t gonePort = 0;
    {
        LoopbackServer gone([](const RecordedRequest &) { return Reply(HttpAnswer(200, "")); });
        gonePort = gone.Port();
    }
    struct
    {
        const char *name;
        std::string answer;  // empty: no proxy listens
        FailureKind kind;
        int status;
        std::string text;  // %s stands for the proxy's host:port
    } const cases[] = {
        {"NoConnection", "", FailureKind::ProxyFailed, 0, "无法连接代理 %s：连接被拒绝"},
        {"Credentials", HttpAnswer(407, "who?"), FailureKind::ProxyFailed, 407,
         "代理 %s 要求认证（HTTP 407）"},
        {"BadGateway", HttpAnswer(502, ""), FailureKind::ProxyFailed, 502,
         "代理 %s 出错（HTTP 502）"},
        {"GatewayTimeOut", HttpAnswer(504, ""), FailureKind::ProxyFailed, 504,
         "代理 %s 出错（HTTP 504）"},
        {"ProxyStatusError",
         HttpAnswer(403, "", {"Proxy-Status: squid; error=http_request_denied"}),
         FailureKind::ProxyFailed, 403, "代理 %s 出错（HTTP 403）"},
        {"SitesStatus", HttpAnswer(404, ""), FailureKind::HttpStatus, 404, "HTTP 404"},
        {"SitesRefusal", HttpAnswer(403, ""), FailureKind::HttpStatus, 403, "被拦截（HTTP 403）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = c.answer;
        LoopbackServer proxy([answer](const RecordedRequest &) { return Reply(answer); });
        const std::string at =
            c.answer.empty() ? "127.0.0.1:" + std::to_string(gonePort) : proxy.HostPort();
        try {
            NewBrowserClient("http://www.baidu.com/", {}, ParseProxy(at.c_str(), nullptr))
                ->Get("http://www.baidu.com/s?wd=a");
            ADD_FAILURE() << "no failure";
        } catch (const PageError &error) {
            const FailureCause &cause = error.Cause();
            EXPECT_EQ(cause.kind, c.kind);
            EXPECT_EQ(cause.status, c.status);
            EXPECT_EQ(cause.address, c.kind == FailureKind::ProxyFailed ? at : "www.baidu.com:80");
            std::string text = c.text;
            if (const auto mark = text.find("%s"); mark != std::string::npos)
                text.replace(mark, 2, at);
            EXPECT_EQ(FailureText(cause), text);
            EXPECT_FALSE(IsAnswer(cause) && c.kind == FailureKind::ProxyFailed)
                << "the proxy's failure says nothing of the site";
        }
    }
}

}  // namespace
