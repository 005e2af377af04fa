/*
 * Provokes one failure of each listed kind through GetBaiduPageCount and checks the FailureCause
 * carried by the CausedError. A case supplies the server's behaviour and the expected cause; the
 * body starts the server, makes the call, catches the error and compares field by field. The
 * server's port is known only at run time, so expected addresses hold a placeholder that is filled
 * in before the comparison.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/LoopbackServer.h"
#include "web/CausedError.h"
#include "web/Metrics.h"

using namespace std::chrono_literals;

// The cause that each kind of failure carries, as the real request and metric give it.

namespace {

// Takes the bytes by value and moves them, as callers pass temporaries.
ScriptedAnswer Reply(std::string bytes)
{
    ScriptedAnswer answer;
    answer.bytes = std::move(bytes);
    return answer;
}

// A case is a server behaviour together with the cause it must lead to.
struct CauseCase
{
    const char *name;
    // What the server does; nullptr: nothing listens on the port.
    std::function<ScriptedAnswer(const RecordedRequest &)> serve;
    FailureCause expected;  // "{hp}" in the address stands for the server's host and port
};

// Prints the name, since the handler inside the case has no readable form.
void PrintTo(const CauseCase &c, std::ostream *out)
{
    *out << c.name;
}

class RequestFailure : public testing::TestWithParam<CauseCase>
{
};

TEST_P(RequestFailure, CarriesItsCause)
{
    const CauseCase &c = GetParam();
    // Held by pointer because the refused-port case must run with no server at all.
    std::unique_ptr<LoopbackServer> server;
    std::string hostPort;
    if (c.serve) {
        server = std::make_unique<LoopbackServer>(c.serve);
        hostPort = server->HostPort();
    } else {
        // The temporary server is destroyed at the end of this statement. What remains is the
        // address of a port that was just free to use and that nothing listens on any more.
        hostPort = LoopbackServer([](const RecordedRequest &) { return Reply(""); }).HostPort();
    }
    Sites sites;
    sites.baiduHost = hostPort;
    // The silent case waits for this long, so it is kept short.
    sites.limits.wait = 300ms;

    // Copied out of the handler so that the checks can run after the catch; it stays empty if
    // nothing was thrown.
    std::optional<FailureCause> cause;
    try {
        GetBaiduPageCount(sites, "kw");
    } catch (const CausedError &e) {
        cause = e.Cause();
    }
    ASSERT_TRUE(cause) << "the call did not fail";
    std::string address = c.expected.address;
    // Replaces the four characters of {hp}. Redirect cases have no placeholder, because their
    // address is the target of the redirect.
    if (const auto at = address.find("{hp}"); at != std::string::npos)
        address.replace(at, 4, hostPort);
    EXPECT_EQ(cause->kind, c.expected.kind);
    EXPECT_EQ(cause->status, c.expected.status);
    EXPECT_EQ(cause->address, address);
    // Whichever worker asked, the cause names the site that failed.
    EXPECT_EQ(cause->site, SearchSite::BaiduSearch);
    EXPECT_EQ(cause->siteHost, hostPort);
    // An empty detail in a case means that the detail is not checked, not that it must be empty.
    if (!c.expected.detail.empty()) {
        EXPECT_EQ(cause->detail, c.expected.detail);
    }
    // There is no server to ask in the refused-port case. In the others a second recorded request
    // would mean a retry.
    if (server) {
        EXPECT_EQ(server->Requests().size(), 1u) << "a failed request is not made again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    WebLayer, RequestFailure,
    testing::Values(
        CauseCase{
            "RefusedPort", nullptr, {FailureKind::Unreachable, 0, "{hp}", "Connection refused"}},
        CauseCase{"SilentServer",
                  [](const RecordedRequest &) {
                      ScriptedAnswer answer;
                      answer.silent = true;
                      return answer;
                  },
                  {FailureKind::TimedOut, 0, "{hp}", {}}},
        CauseCase{"NotFound",
                  [](const RecordedRequest &) { return Reply(HttpAnswer(404, "")); },
                  {FailureKind::HttpStatus, 404, "{hp}", "HTTP/1.1 404 Not Found"}},
        CauseCase{"RedirectToHttps",
                  [](const RecordedRequest &) {
                      return Reply(HttpAnswer(302, "", {"Location: https://elsewhere.example/x"}));
                  },
                  {FailureKind::RedirectedAway, 0, "https://elsewhere.example/x", {}}},
        CauseCase{"RedirectToAnotherScheme",
                  [](const RecordedRequest &) {
                      return Reply(HttpAnswer(302, "", {"Location: ftp://elsewhere.example/y"}));
                  },
                  {FailureKind::RedirectedAway, 0, "ftp://elsewhere.example/y", {}}},
        CauseCase{"OversizedBody",
                  [](const RecordedRequest &) {
                      // The declared length is one byte more than 32 MiB, yet only three bytes
                      // follow. The failure must therefore come from the header and not from
                      // receiving that much data.
                      return Reply("HTTP/1.1 200 OK\r\nContent-Length: 33554433\r\n\r\nabc");
                  },
                  {FailureKind::TooLarge, 0, "{hp}", {}}},
        CauseCase{"CountThatIsNoNumber",
                  [](const RecordedRequest &) {
                      // 找到相关网页 abc 篇，用时
                      return Reply(HttpAnswer(200,
                                              "\xd5\xd2\xb5\xbd\xcf\xe0\xb9\xd8\xcd\xf8\xd2\xb3"
                                              "abc\xc6\xaa\xa3\xac\xd3\xc3\xca\xb1"));
                  },
                  {FailureKind::NotANumber, 0, "{hp}", {}}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
