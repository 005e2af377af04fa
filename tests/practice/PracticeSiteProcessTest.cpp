/*
 * Runs the built practice-site program as a real child process and checks it from outside: the
 * start-up lines, the pages, the error texts and the exit status. SiteProcess owns the child and
 * the read ends of two pipes; its reads and waits have time limits, so a hung child fails a test
 * instead of blocking it. A serving test goes in a fixed order: Started, then ReadLines, whose
 * text PortsOf turns into port numbers for PracticeClient, then Signal and WaitExit. The tests of
 * failed starts read standard error to its end before they ask for the status.
 */
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include "practice-site/PracticeGraph.h"
#include "practice-site/PracticePages.h"
#include "practice/PracticeClient.h"

extern char **environ;

using namespace std::chrono_literals;

namespace {
// The built practice-site program, started with its output on pipes. The destructor kills it
// if a test left it running.
class SiteProcess
{
public:
    // A failed pipe or spawn leaves m_pid at -1, which Started reports; tests check that before
    // anything else.
    explicit SiteProcess(const std::vector<std::string> &arguments)
    {
        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        // The child needs no read ends, since it writes to copies of the write ends placed on its
        // standard output and error.
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);

        std::vector<std::string> all = {PRACTICE_SITE_PATH};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv;
        // argv points into the strings of `all`, so `all` must be complete before this loop and
        // stay unchanged until the spawn.
        for (std::string &argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its write ends, or a read would never see the end of the stream
        // after the child exits.
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }
    ~SiteProcess()
    {
        // A child already collected by WaitExit is left alone, since the system may have given its
        // number to another process.
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            // Collects the killed child so that no zombie stays behind for the rest of the test
            // run.
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            close(m_out);
        if (m_err >= 0)
            close(m_err);
    }
    SiteProcess(const SiteProcess &) = delete;
    SiteProcess &operator=(const SiteProcess &) = delete;

    bool Started() const { return m_pid > 0; }
    // Needs a started child: with m_pid at -1, kill would address every process this user may
    // signal.
    void Signal(int signal) const { kill(m_pid, signal); }

    // Up to `lines` whole lines of standard output, or what came before the deadline.
    std::string ReadLines(int lines, std::chrono::milliseconds limit = 10s)
    {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // Newlines are counted over the whole text, as a chunk may end in mid-line or bring
        // several lines at once. Whatever else came with the last chunk is returned too.
        while (std::count(text.begin(), text.end(), '\n') < lines) {
            const std::optional<std::string> chunk = ReadSome(m_out, deadline);
            // Stops both at the deadline (nullopt) and at the end of the stream (empty text), so a
            // child that dies early does not cost the full limit.
            if (!chunk || chunk->empty())
                break;
            text += *chunk;
        }
        return text;
    }
    // All of standard error up to its end (the program's exit), within the limit.
    std::string ReadErrors(std::chrono::milliseconds limit = 10s)
    {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (const std::optional<std::string> chunk = ReadSome(m_err, deadline)) {
            if (chunk->empty())
                break;
            text += *chunk;
        }
        return text;
    }
    // The exit status, or nullopt when the process did not end normally within the limit.
    std::optional<int> WaitExit(std::chrono::milliseconds limit = 10s)
    {
        // Asks every 20 ms without blocking, because waitpid itself takes no time limit.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                // Set for a death by signal as well: the process is gone either way, and the
                // destructor must not signal it again.
                m_reaped = true;
                if (WIFEXITED(status))
                    return WEXITSTATUS(status);
                return std::nullopt;
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    // One read, or nullopt at the deadline; an empty text at the end of the stream.
    static std::optional<std::string> ReadSome(int fd,
                                               std::chrono::steady_clock::time_point deadline)
    {
        // Time left is worked out anew for each read, so many small chunks together cannot outlast
        // the caller's limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd wanted{fd, POLLIN, 0};
        // A closed pipe also wakes poll; the read below then gives 0 bytes, which becomes the
        // empty text.
        if (poll(&wanted, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0)
            return std::nullopt;
        return std::string(buffer, static_cast<std::size_t>(got));
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    bool m_reaped = false;
};

// The three ports from the start-up lines, or nullopt when they are not exactly as promised.
std::optional<std::array<std::uint16_t, 3>> PortsOf(const std::string &lines)
{
    // The order of the lines fixes the order of the result: Baidu, index, Sogou. The dots are
    // escaped so that nothing but the loopback address matches.
    static const std::regex pattern("VORNIX_BAIDU_HOST=127\\.0\\.0\\.1:([0-9]+)\n"
                                    "VORNIX_INDEX_HOST=127\\.0\\.0\\.1:([0-9]+)\n"
                                    "VORNIX_SOGOU_HOST=127\\.0\\.0\\.1:([0-9]+)\n");
    std::smatch match;
    // regex_match must cover the whole text, so an extra line, a missing final newline or a line
    // cut short gives nullopt.
    if (!std::regex_match(lines, match, pattern))
        return std::nullopt;
    std::array<std::uint16_t, 3> ports{};
    // Group 0 is the whole match, so the ports are groups 1 to 3.
    for (std::size_t i = 0; i < 3; ++i)
        ports[i] = static_cast<std::uint16_t>(std::stoi(match[i + 1].str()));
    return ports;
}
}  // namespace

// The parameter is the number of the signal that ends the program.
class PracticeSiteStops : public ::testing::TestWithParam<int>
{
};

TEST_P(PracticeSiteStops, PrintsItsHostsServesThePagesAndEndsOnTheSignal)
{
    SiteProcess site({"--seed", "3", "--latency-ms", "1"});
    ASSERT_TRUE(site.Started());
    const auto ports = PortsOf(site.ReadLines(3));
    ASSERT_TRUE(ports.has_value());

    // Built from the same seed as the program's --seed 3, so the expected pages can be made here
    // and compared byte for byte.
    const PracticeGraph graph(3);
    const std::string keyword = "iphone 15";
    PracticeClient baidu((*ports)[0]);
    PracticeClient index((*ports)[1]);
    PracticeClient sogou((*ports)[2]);
    // The keyword's space is sent as a plus sign here and as %20 to the index host; both must be
    // read as "iphone 15".
    EXPECT_EQ(baidu.Get("/s?wd=iphone+15").body, SearchPage(graph, keyword));
    EXPECT_EQ(index.Get("/main/word.php?word=iphone%2015").body, IndexPage(graph, keyword));
    EXPECT_EQ(sogou.Get("/websearch/morehint.jsp?query=iphone+15").body, HintsPage(graph, keyword));
    EXPECT_EQ(baidu.Get("/robots.txt").status, 404);

    // A connection still open must not keep the program from ending.
    site.Signal(GetParam());
    // Status 0 shows that the program handled the signal and ended by itself; a death by the
    // signal would give nullopt.
    EXPECT_EQ(site.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, PracticeSiteStops, ::testing::Values(SIGTERM, SIGINT));

TEST(PracticeSiteProcess, EndsOnSignalWhileHoldingASilentAnswer)
{
    SiteProcess site({"--fail-share", "1"});
    ASSERT_TRUE(site.Started());
    const auto ports = PortsOf(site.ReadLines(3));
    ASSERT_TRUE(ports.has_value());

    // With every answer failing, some of these requests are held unanswered.
    std::vector<std::unique_ptr<PracticeClient>> clients;
    // Ten different keywords, k0 to k9, each on its own connection. The requests are only sent and
    // no answer is read, so a silent one does not hold up the loop.
    for (int i = 0; i < 10; ++i) {
        // The vector keeps the clients, and with them their connections, alive until after the
        // wait for the exit.
        clients.push_back(std::make_unique<PracticeClient>((*ports)[1], 200ms));
        ASSERT_FALSE(clients.back()->Send("GET /main/word.php?word=k" + std::to_string(i) +
                                          " HTTP/1.1\r\n\r\n"));
    }
    site.Signal(SIGTERM);
    EXPECT_EQ(site.WaitExit(), 0);
}

TEST(PracticeSiteProcess, BadOptionsEndWithStatusTwo)
{
    // A seed that is no number, a share above 1, an option without its value and an unknown
    // option.
    const std::vector<std::vector<std::string>> cases = {
        {"--seed", "x"},
        {"--fail-share", "2"},
        {"--latency-ms"},
        {"--bogus"},
    };
    for (const auto &arguments : cases) {
        SiteProcess site(arguments);
        ASSERT_TRUE(site.Started());
        // Comes first because it waits for the child to close standard error; the reads after it
        // then normally find the child finished.
        EXPECT_NE(site.ReadErrors().find("practice-site: "), std::string::npos)
            << arguments.front();
        // No host line may appear on standard output, where a caller would take it for a
        // successful start.
        EXPECT_EQ(site.ReadLines(1, 1s), "") << arguments.front();
        EXPECT_EQ(site.WaitExit(), 2) << arguments.front();
    }
}

TEST(PracticeSiteProcess, HelpGoesToStandardOutput)
{
    SiteProcess site({"--help"});
    ASSERT_TRUE(site.Started());
    // rfind with start 0 can match only at the beginning, so this checks how the text starts.
    EXPECT_EQ(site.ReadLines(1).rfind("usage: practice-site", 0), 0U);
    EXPECT_EQ(site.WaitExit(), 0);
}

TEST(PracticeSiteProcess, BusyPortEndsWithStatusOne)
{
    boost::asio::io_context io;
    // Port 0 lets the system pick a free port. The acceptor listens on it until the test ends, so
    // the child cannot get it.
    boost::asio::ip::tcp::acceptor taken(io, {boost::asio::ip::address_v4::loopback(), 0});
    const std::string port = std::to_string(taken.local_endpoint().port());

    SiteProcess site({"--sogou-port", port});
    ASSERT_TRUE(site.Started());
    EXPECT_NE(site.ReadErrors().find("cannot listen"), std::string::npos);
    EXPECT_EQ(site.WaitExit(), 1);
}
