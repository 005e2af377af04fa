/*
 * Runs a PracticeServer inside the test process and checks what PracticeClient gets back from it
 * over real connections: status, body, headers, errors and connection reuse. Expected bodies are
 * not stored here; they come from calling the page functions on a PracticeGraph, which must have
 * the same seed as the server for the two to agree. Tests about well-formed pages go through
 * Get(), while those that need control over the method, version or malformed bytes pass raw
 * request text to Exchange(). RunningServer ties the server's thread to a scope, so it has to
 * outlive the requests made to its ports.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <gtest/gtest.h>

#include "practice-site/FailurePlan.h"
#include "practice-site/PracticeGraph.h"
#include "practice-site/PracticePages.h"
#include "practice-site/PracticeServer.h"
#include "practice-site/QueryKeyword.h"
#include "practice/PracticeClient.h"

using namespace std::chrono_literals;

namespace {
// Written as byte escapes, so the value does not depend on the source file's encoding. The targets
// below carry the same four bytes as %CA%D6%BB%FA.
const std::string kPhone = "\xCA\xD6\xBB\xFA";  // 手机

// The server in this process, run by a thread of its own for the life of the object.
class RunningServer
{
public:
    // io_context::run() returns as soon as there is no work left, so the server is built first and
    // the thread starts only once the server has given the context something to wait for.
    explicit RunningServer(const PracticeOptions &options)
        : m_server(m_io, options)
        , m_thread([this] { m_io.run(); })
    {
    }
    ~RunningServer()
    {
        // Stopping comes before joining: run() does not return by itself while the server still
        // has operations pending, and join() would then wait forever. The join is needed too,
        // since destroying a joinable std::thread terminates the process.
        m_io.stop();
        m_thread.join();
    }

    std::uint16_t Port(PracticeSite site) const { return m_server.Port(site); }

private:
    // The order of these members matters. They are initialised from top to bottom, so the context
    // exists before the server that uses it, and the thread that runs both comes last; destruction
    // goes the other way.
    boost::asio::io_context m_io;
    PracticeServer m_server;
    std::thread m_thread;
};

// Only the seed is set. Latency, failures, silence and blocking keep the defaults of
// PracticeOptions, and a test that is about one of them changes it afterwards.
PracticeOptions Options(std::uint32_t seed)
{
    PracticeOptions options;
    options.seed = seed;
    return options;
}
}  // namespace

TEST(PracticeServer, EachSiteServesItsPageAsGbkHtml)
{
    struct Case
    {
        PracticeSite site;
        std::string target;
        std::function<std::string(const PracticeGraph &)> page;
    };
    // The seed has to equal the one passed to Options() below, because the expected pages are
    // generated from this graph.
    const PracticeGraph graph(3);
    const Case cases[] = {
        {PracticeSite::Baidu, "/s?wd=%CA%D6%BB%FA",
         [](const PracticeGraph &g) { return SearchPage(g, kPhone); }},
        {PracticeSite::Index, "/main/word.php?word=%CA%D6%BB%FA",
         [](const PracticeGraph &g) { return IndexPage(g, kPhone); }},
        {PracticeSite::Sogou, "/websearch/morehint.jsp?query=%CA%D6%BB%FA",
         [](const PracticeGraph &g) { return HintsPage(g, kPhone); }},
    };
    RunningServer server(Options(3));
    for (const Case &c : cases) {
        PracticeClient client(server.Port(c.site));
        const FetchedPage page = client.Get(c.target);
        ASSERT_FALSE(page.error) << c.target << ": " << page.error.message();
        EXPECT_EQ(page.status, 200) << c.target;
        EXPECT_EQ(page.body, c.page(graph)) << c.target;
        EXPECT_EQ(page.contentType, "text/html; charset=gbk");
        // The header is compared as text, and the size counts bytes: a Chinese character in GBK
        // adds two.
        EXPECT_EQ(page.contentLength, std::to_string(page.body.size()));
    }
}

TEST(PracticeServer, KeywordGivesTheSamePageHoweverItArrives)
{
    const PracticeGraph graph(5);
    RunningServer server(Options(5));
    PracticeClient client(server.Port(PracticeSite::Baidu));
    // The typed seed comes percent-encoded; keywords cut from pages come as raw GBK bytes,
    // including characters whose second byte is ASCII ("\x81\x40", "\xB0\x5C").
    const struct
    {
        // The target goes out as written; the keyword is the GBK text it must decode to. A bare +
        // and %20 both give a space, while %2B gives a real plus, so "C%23%26%2B" has to become
        // "C#&+".
        std::string target;
        std::string keyword;
    } cases[] = {
        {"/s?wd=%CA%D6%BB%FA+app", kPhone + " app"},
        {"/s?wd=%ca%d6%bb%fa%20app", kPhone + " app"},
        {"/s?wd=" + kPhone + "%20app", kPhone + " app"},
        {"/s?wd=\x81\x40\xB0\x5C\xFE\x7E", "\x81\x40\xB0\x5C\xFE\x7E"},
        {"/s?wd=C%23%26%2B", "C#&+"},
    };
    for (const auto &c : cases) {
        const FetchedPage page = client.Get(c.target);
        ASSERT_FALSE(page.error) << c.target << ": " << page.error.message();
        EXPECT_EQ(page.status, 200) << c.target;
        EXPECT_EQ(page.body, SearchPage(graph, c.keyword)) << c.target;
    }
}

// Covers an unknown path, a known path on the wrong site, a missing query and a wrong method. The
// POST carries exactly the three bytes it announces, so it is a complete message and gets 404
// rather than 400.
TEST(PracticeServer, AnythingElseIsNotFound)
{
    const struct
    {
        PracticeSite site;
        std::string request;
    } cases[] = {
        {PracticeSite::Baidu, "GET / HTTP/1.1\r\n\r\n"},
        {PracticeSite::Baidu, "GET /main/word.php?word=x HTTP/1.1\r\n\r\n"},
        {PracticeSite::Index, "GET /s?wd=x HTTP/1.1\r\n\r\n"},
        {PracticeSite::Sogou, "GET /websearch/morehint.jsp HTTP/1.1\r\n\r\n"},
        {PracticeSite::Baidu, "POST /s?wd=x HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"},
    };
    RunningServer server(Options(1));
    for (const auto &c : cases) {
        PracticeClient client(server.Port(c.site));
        const FetchedPage page = client.Exchange(c.request);
        ASSERT_FALSE(page.error) << c.request << ": " << page.error.message();
        EXPECT_EQ(page.status, 404) << c.request;
        EXPECT_EQ(page.body, NotFoundPage());
        EXPECT_EQ(page.contentType, "text/html; charset=gbk");
    }
}

TEST(PracticeServer, RequestsTheParserRefusesGetBadRequestAndTheEnd)
{
    // In the second case the literal is split after \x01, since a hex escape takes in every hex
    // digit that follows and "\x01b" would be the single byte 0x1B. The length 12 counts the 11
    // visible characters and that control byte.
    const std::string cases[] = {
        "GET /s?wd=iphone 15 HTTP/1.1\r\n\r\n",  // a raw space splits the target
        std::string("GET /s?wd=a\x01", 12) + "b HTTP/1.1\r\n\r\n",
        "GET /s?wd=a\x7F HTTP/1.1\r\n\r\n",
        "HELLO\r\n\r\n",
        "GET /s?wd=a HTTP/1.1\r\nX: " + std::string(20000, 'x') + "\r\n\r\n",
    };
    RunningServer server(Options(1));
    for (const std::string &request : cases) {
        // A new client for each case, because the server ends the connection after a 400.
        PracticeClient client(server.Port(PracticeSite::Baidu));
        const FetchedPage page = client.Exchange(request);
        ASSERT_FALSE(page.error) << request.substr(0, 40) << ": " << page.error.message();
        EXPECT_EQ(page.status, 400) << request.substr(0, 40);
        EXPECT_FALSE(page.keepAlive);
    }
}

TEST(PracticeServer, KeepsTheConnectionAliveUnlessAskedToClose)
{
    RunningServer server(Options(1));
    PracticeClient client(server.Port(PracticeSite::Index));
    for (int i = 0; i < 5; ++i) {
        const FetchedPage page = client.Get("/main/word.php?word=k" + std::to_string(i));
        ASSERT_FALSE(page.error) << page.error.message();
        EXPECT_TRUE(page.keepAlive);
    }
    // Counted before the requests below, which make the server close the connection and the client
    // open another.
    EXPECT_EQ(client.Connections(), 1);

    // HTTP/1.1 keeps a connection open unless told to close it, whereas HTTP/1.0 closes unless
    // asked to keep it, so the second request needs no Connection header.
    for (const char *request : {"GET /main/word.php?word=a HTTP/1.1\r\nConnection: close\r\n\r\n",
                                "GET /main/word.php?word=a HTTP/1.0\r\n\r\n"}) {
        const FetchedPage page = client.Exchange(request);
        ASSERT_FALSE(page.error) << request << page.error.message();
        EXPECT_EQ(page.status, 200);
        EXPECT_FALSE(page.keepAlive) << request;
    }
}

// With the latency spent on timers, answers to many open connections all arrive within one
// client's time limit; a server that waited on each in turn would leave the later ones out.
TEST(PracticeServer, AnswersManyConnectionsAtOnceAfterTheLatency)
{
    PracticeOptions options = Options(8);
    // Served one after another, 25 answers would take 25 x 400 ms = 10 s, twice the 5 s each
    // client is given below.
    options.latency = 400ms;
    const PracticeGraph graph(8);
    RunningServer server(options);

    std::vector<std::unique_ptr<PracticeClient>> clients;
    // Taken before the first request is sent, so the elapsed time at the end cannot come out
    // shorter than the latency of any answer.
    const auto sent = std::chrono::steady_clock::now();
    for (int i = 0; i < 25; ++i) {
        clients.push_back(std::make_unique<PracticeClient>(server.Port(PracticeSite::Sogou), 5s));
        const std::string request =
            "GET /websearch/morehint.jsp?query=q" + std::to_string(i) + " HTTP/1.1\r\n\r\n";
        ASSERT_FALSE(clients.back()->Send(request));
    }
    for (int i = 0; i < 25; ++i) {
        const FetchedPage page = clients[i]->Receive();
        ASSERT_FALSE(page.error) << i << ": " << page.error.message();
        // Each connection asks for a keyword of its own, so an answer sent to the wrong one would
        // show up here.
        EXPECT_EQ(page.body, HintsPage(graph, "q" + std::to_string(i)));
    }
    // A lower bound only: no answer may come before its latency has passed.
    EXPECT_GE(std::chrono::steady_clock::now() - sent, options.latency);
}

TEST(PracticeServer, FailingAnswersAreNotFoundOrSilence)
{
    struct Case
    {
        const char *name;
        std::chrono::milliseconds silenceLimit;
        std::chrono::milliseconds clientLimit;
        boost::beast::error_code silentError;  // what the client sees of a silent answer
    };
    // Whichever limit is shorter decides the error: at 300 ms against 5 s the server closes and
    // the client reads the end of the stream, while at 15 s against 400 ms the client's own timer
    // runs out.
    const Case cases[] = {
        {"the server gives up first", 300ms, 5s, boost::beast::http::error::end_of_stream},
        {"the client gives up first", 15s, 400ms, boost::beast::error::timeout},
    };
    for (const Case &c : cases) {
        PracticeOptions options = Options(6);
        options.failShare = 1.0;
        options.silenceLimit = c.silenceLimit;
        // Takes the same seed and share as the server's options, so it predicts the fate the
        // server gives each keyword.
        const FailurePlan plan(6, 1.0);
        RunningServer server(options);

        // The first keyword of each fate, picked from the plan the server follows.
        std::string notFound;
        std::string silent;
        // Runs until both strings are filled, and a repeated fate overwrites its string: if k0 and
        // k1 are NotFound and k2 is silent, notFound ends as k1.
        for (int i = 0; i < 100 && (notFound.empty() || silent.empty()); ++i) {
            const std::string keyword = "k" + std::to_string(i);
            const AnswerFate fate = plan.FateOf(PracticeSite::Index, keyword);
            ASSERT_NE(fate, AnswerFate::Serve) << "a share of 1.0 fails every answer";
            (fate == AnswerFate::NotFound ? notFound : silent) = keyword;
        }
        ASSERT_FALSE(notFound.empty() || silent.empty());

        PracticeClient client(server.Port(PracticeSite::Index), c.clientLimit);
        const FetchedPage refused = client.Get("/main/word.php?word=" + notFound);
        ASSERT_FALSE(refused.error) << c.name << ": " << refused.error.message();
        EXPECT_EQ(refused.status, 404) << c.name;
        EXPECT_EQ(refused.body, NotFoundPage());

        const FetchedPage unanswered = client.Get("/main/word.php?word=" + silent);
        EXPECT_EQ(unanswered.error, c.silentError) << c.name << ": " << unanswered.error.message();
        // No response was read, so the status stays 0.
        EXPECT_EQ(unanswered.status, 0) << c.name;
    }
}

TEST(PracticeServer, EachKindOfPageIsRefusedAfterItsRequests)
{
    PracticeOptions options = Options(7);
    // One request per kind of page is served, and later ones are refused. The kinds are counted
    // apart: the first Index request still gets 200 after three requests to Baidu.
    options.blockAfter = 1;
    RunningServer server(options);
    const struct
    {
        PracticeSite site;
        std::string target;
        int blockedStatus;
    } cases[] = {
        {PracticeSite::Baidu, "/s?wd=a", 302},
        {PracticeSite::Index, "/main/word.php?word=a", 403},
        {PracticeSite::Sogou, "/websearch/morehint.jsp?query=a", 302},
    };
    for (const auto &[site, target, blockedStatus] : cases) {
        PracticeClient client(server.Port(site));
        const FetchedPage served = client.Get(target);
        ASSERT_FALSE(served.error) << target << ": " << served.error.message();
        EXPECT_EQ(served.status, 200) << target;
        // Asked twice, to show that the refusal lasts and does not use itself up. The client
        // reports the 302 itself instead of following it.
        for (int again = 0; again < 2; ++again) {
            const FetchedPage refused = client.Get(target);
            ASSERT_FALSE(refused.error) << target << ": " << refused.error.message();
            EXPECT_EQ(refused.status, blockedStatus) << target;
            EXPECT_NE(refused.body, served.body) << target;
        }
    }
}
