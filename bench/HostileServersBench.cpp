// Hostile servers on 127.0.0.1 against the product's page request with its real time limits:
// for each server, how long the request takes to give up and the peak memory of the process
// that made it. Each request runs once, in a child process of its own, so its peak memory is
// its own (the trickle takes the whole-request limit, a minute).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "crawl/Tsogou.h"
#include "fakes/RecordingRunControl.h"
#include "web/BrowserClient.h"
#include "web/Metrics.h"
#include "web/PageError.h"
#include "web/Sites.h"

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// A listening socket whose every connection is handed to serve on a thread of its own; the
// connection is closed when serve returns (with a reset when serve set a zero linger time).
class HostileServer
{
public:
    using Serve = std::function<void(int socket, const std::atomic<bool> &stopping)>;

    // Binds to port 0 on the loopback address, so the kernel picks a free port and getsockname
    // tells which. The accepting thread starts last, once the port is known; a failed call throws
    // before it exists.
    explicit HostileServer(Serve serve)
        : m_serve(std::move(serve))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error(std::string("cannot listen: ") + std::strerror(errno));
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { Accept(); });
    }

    // The order matters. Shutting the listener down wakes a blocked accept, and joining the
    // acceptor first means no socket or thread can be added while the rest are being stopped.
    ~HostileServer()
    {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_acceptor.join();
        {
            // A serve function may be blocked in recv or send, where it can't see m_stopping;
            // shutting its socket down makes that call return. The lock is released before the
            // joins below, because each connection thread needs it to finish.
            const std::lock_guard lock(m_mutex);
            for (const int socket : m_sockets)
                ::shutdown(socket, SHUT_RDWR);
        }
        for (std::thread &thread : m_threads)
            thread.join();
        ::close(m_listener);
    }

    std::string HostPort() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    // Runs on m_acceptor until accept fails or the server is stopping. A connection that arrives
    // during the stop is closed unserved.
    void Accept()
    {
        for (;;) {
            const int socket = ::accept(m_listener, nullptr, nullptr);
            if (socket < 0 || m_stopping) {
                if (socket >= 0)
                    ::close(socket);
                return;
            }
            // Held while the socket is recorded and its thread started, since earlier connections
            // may be ending and erasing their own entries from m_sockets at the same moment.
            const std::lock_guard lock(m_mutex);
            m_sockets.push_back(socket);
            m_threads.emplace_back([this, socket] {
                m_serve(socket, m_stopping);
                // Erasing and closing under one lock keeps the destructor from shutting down a
                // descriptor number that is already closed and perhaps in use again for something
                // else.
                const std::lock_guard lock(m_mutex);
                m_sockets.erase(std::find(m_sockets.begin(), m_sockets.end(), socket));
                ::close(socket);
            });
        }
    }

    // Called by several connection threads at once when a client opens several connections, so a
    // serve function has to keep its counters and buffers in locals.
    Serve m_serve;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    // Connections still being served, guarded by m_mutex. Finished threads, by contrast, stay in
    // m_threads until the destructor joins them.
    std::vector<int> m_sockets;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};

// Sends all the bytes, since send may take only part of them; false once the connection fails.
// MSG_NOSIGNAL matters because clients here give up midway: without it, writing to a closed
// connection would raise SIGPIPE and end the whole benchmark.
bool Write(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(std::size_t(sent));
    }
    return true;
}

// The target of the next request on socket; empty once the client has gone.
std::string ReadRequestTarget(int socket)
{
    std::string request;
    char chunk[4096];
    // The whole text is searched after each read, because the blank line that ends the request may
    // be split between two reads.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t received = ::recv(socket, chunk, sizeof chunk, 0);
        if (received <= 0)
            return {};
        request.append(chunk, std::size_t(received));
    }
    // Takes what lies between the first two spaces: in "GET /hop1 HTTP/1.1" start is 4, the next
    // space is at 9, and the five characters "/hop1" are returned.
    const std::size_t start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

// Sleeps in naps of at most 100 ms, so a stop is noticed within about one nap: 250 ms becomes 100,
// 100 and 50. A zero pause returns at once.
void SleepUnlessStopping(std::chrono::milliseconds pause, const std::atomic<bool> &stopping)
{
    for (auto left = pause; left > 0ms && !stopping; left -= 100ms)
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(100ms)));
}

// Waits for the request, then writes the head of the answer; false once the client has gone.
bool AnswerWithHead(int socket, std::string_view head)
{
    return !ReadRequestTarget(socket).empty() && Write(socket, head);
}

// Writes head, then piece after piece (each after pause) until the client goes.
HostileServer::Serve Endless(std::string head, std::string piece, std::chrono::milliseconds pause)
{
    // Captures by value, because head and piece are gone once Endless returns while the server
    // calls this later. With a zero pause, the sending is held back only by how fast the client
    // reads.
    return [=](int socket, const std::atomic<bool> &stopping) {
        if (!AnswerWithHead(socket, head))
            return;
        while (!stopping && Write(socket, piece))
            SleepUnlessStopping(pause, stopping);
    };
}

// The same answer to every request.
HostileServer::Serve Always(std::string answer)
{
    return [=](int socket, const std::atomic<bool> &) {
        while (!ReadRequestTarget(socket).empty() && Write(socket, answer)) { }
    };
}

// The exact length lets the client find the end of the body without a close, so the connection can
// carry further requests.
std::string Page(std::string_view body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
        std::string(body);
}

// What one hostile server does and how the product meets it.
struct HostileCase
{
    const char *name;
    HostileServer::Serve serve;
    // Runs in the child process while serve runs on threads of the parent, so the two share
    // nothing but the connection.
    std::function<std::string(const Sites &)> request;  // the outcome in words
};

// Failures aren't caught here or in the two requests below: an exception passes up to RunInChild,
// which turns it into the outcome "failed: ..." with its message.
std::string GetPage(const Sites &sites)
{
    const std::string body =
        NewBrowserClient(sites.BaiduBase() + "/")->Get(sites.BaiduBase() + "/");
    return "page of " + std::to_string(body.size()) + " bytes";
}

std::string PageCount(const Sites &sites)
{
    return "page count " + std::to_string(GetBaiduPageCount(sites, "kw"));
}

std::string SogouCrawl(const Sites &sites)
{
    const auto control = std::make_shared<RecordingRunControl>();
    control->typedKeyword = control->encodedKeyword = "seed";
    control->lowIndexFilter = false;
    Tsogouthread(control, sites).Execute();
    std::size_t results = 0;
    // Counts the lines that start with " > "; rfind with position 0 looks only at the start of the
    // line, and the comparison adds 1 or 0.
    for (const std::string &line : control->Lines(Engine::Sogou))
        results += line.rfind(" > ", 0) == 0;
    return "Sogou crawl listed " + std::to_string(results) + " keywords";
}

std::vector<HostileCase> Cases()
{
    std::vector<HostileCase> cases;
    // At a byte every 3 s the promised 100,000 bytes would take 300,000 s, yet the connection is
    // never silent for long, so a limit on silence longer than 3 s would not end it.
    cases.push_back({"trickle (1 byte / 3 s after the head)",
                     Endless("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", "x", 3000ms),
                     GetPage});
    // The head lacks its closing blank line and each piece is one more complete header line of
    // about 8 KB, so the body is never reached.
    cases.push_back(
        {"endless header",
         Endless("HTTP/1.1 200 OK\r\n", "X-Endless: " + std::string(8000, 'a') + "\r\n", 0ms),
         GetPage});
    cases.push_back({"huge chunk",
                     Endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffff\r\n",
                             std::string(1 << 16, 'x'), 0ms),
                     GetPage});
    cases.push_back({"length 10^18",
                     Endless("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000000000\r\n\r\n",
                             std::string(1 << 16, 'x'), 0ms),
                     GetPage});
    cases.push_back(
        {"300 MB body until close",
         [](int socket, const std::atomic<bool> &stopping) {
             if (!AnswerWithHead(socket, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"))
                 return;
             // No length is announced, so only the close marks the end of the body. The loop sends
             // 300 pieces of 1 MiB, or fewer when the client leaves early.
             const std::string megabyte(1 << 20, 'x');
             for (int i = 0; i < 300 && !stopping && Write(socket, megabyte); ++i) { }
         },
         GetPage});
    cases.push_back({"reset after the head",
                     [](int socket, const std::atomic<bool> &stopping) {
                         if (!AnswerWithHead(socket, "HTTP/1.1 200 OK\r\n\r\n"))
                             return;
                         // The pause gives the client time to read the head first, as a reset can
                         // discard data it has not yet read.
                         SleepUnlessStopping(200ms, stopping);
                         // Lingering switched on with a time of zero makes the close that follows
                         // in Accept send a reset instead of an orderly end.
                         const linger reset{1, 0};
                         ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                     },
                     GetPage});
    cases.push_back({"never-reading peer",
                     [](int, const std::atomic<bool> &stopping) {
                         // Neither reads nor answers, but returning would close the connection, so
                         // it is held open until the server stops.
                         while (!stopping)
                             SleepUnlessStopping(1000ms, stopping);
                     },
                     GetPage});
    cases.push_back({"cookie flood (14 redirects x 20,000 cookies)",
                     [](int socket, const std::atomic<bool> &) {
                         // hop counts the requests of this connection, whatever their target: 0 to
                         // 13 are redirected to /hop1 to /hop14, and request 14 gets the page.
                         for (int hop = 0;; ++hop) {
                             const std::string target = ReadRequestTarget(socket);
                             if (target.empty())
                                 return;
                             if (hop == 14) {
                                 Write(socket, Page("done"));
                                 continue;
                             }
                             std::string answer = "HTTP/1.1 302 Found\r\nLocation: /hop" +
                                 std::to_string(hop + 1) + "\r\nContent-Length: 0\r\n";
                             // The hop is part of the name, so no cookie replaces an earlier one:
                             // c0_0 to c13_19999 make 280,000 different cookies, all valid for the
                             // whole site.
                             for (int i = 0; i < 20000; ++i)
                                 answer += "Set-Cookie: c" + std::to_string(hop) + "_" +
                                     std::to_string(i) + "=v; Path=/\r\n";
                             if (!Write(socket, answer + "\r\n"))
                                 return;
                         }
                     },
                     GetPage});
    // "找到相关网页" + 3.2 million commas + "1篇，用时"
    cases.push_back({"comma flood (3.2 M commas in the page count)",
                     Always(Page("\xd5\xd2\xb5\xbd\xcf\xe0\xb9\xd8\xcd\xf8\xd2\xb3" +
                                 std::string(3200000, ',') + "1\xc6\xaa\xa3\xac\xd3\xc3\xca\xb1")),
                     PageCount});
    // "<th>被搜索次数</th>" and 31 MB of "<tr>", just under the page size limit; every other
    // page of the crawl is missing.
    cases.push_back({"<tr> flood (31 MB hints page, Sogou crawl)",
                     [](int socket, const std::atomic<bool> &) {
                         for (;;) {
                             const std::string target = ReadRequestTarget(socket);
                             if (target.empty())
                                 return;
                             std::string body;
                             // Only targets under /websearch/ get the flood: 8,126,464 tags of 4
                             // bytes, which is 31 MiB. Other targets get a 200 answer with an
                             // empty body.
                             if (target.rfind("/websearch/", 0) == 0) {
                                 body = "<th>\xb1\xbb\xcb\xd1\xcb\xf7\xb4\xce\xca\xfd</th>";
                                 for (int i = 0; i < 31 * (1 << 20) / 4; ++i)
                                     body += "<tr>";
                             }
                             if (!Write(socket, Page(body)))
                                 return;
                         }
                     },
                     SogouCrawl});
    return cases;
}

// The time and outcome come from the child's own report, the peak from the system; a child that
// dies without reporting leaves seconds at 0 but still has a peak.
struct Measured
{
    double seconds = 0;
    long peakKb = 0;
    std::string outcome;
};

// Runs request in a child process and returns its time, peak memory and outcome.
Measured RunInChild(const std::function<std::string()> &request)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("no pipe");
    // Only the calling thread exists in the child, so the server's threads go on answering from
    // the parent. The child leaves through _exit, which skips the destructors and does not print
    // again the output still buffered from the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const auto start = Clock::now();
        std::string outcome;
        try {
            outcome = "gave a " + request();
        } catch (const std::exception &e) {
            outcome = std::string("failed: ") + e.what();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // The report is the seconds, a newline, then at most 300 characters of outcome, such as
        // "1.250000" followed by "gave a page of 4 bytes".
        const std::string report = std::to_string(seconds) + "\n" + outcome.substr(0, 300);
        for (std::string_view left = report; !left.empty();) {
            const ssize_t written = ::write(pipeEnds[1], left.data(), left.size());
            if (written <= 0)
                break;
            left.remove_prefix(std::size_t(written));
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // Reading ends when no write end is left open, which is why the parent closed its own first.
    // Draining the pipe before waiting also means the child can't be stuck writing while the
    // parent waits for it.
    std::string report;
    char chunk[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, std::size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Measured measured;
    // Only the first newline separates the two parts, so an outcome may contain newlines of its
    // own.
    const std::size_t newline = report.find('\n');
    if (newline == std::string::npos) {
        measured.outcome = "child ended without a report (status " + std::to_string(status) + ")";
    } else {
        measured.seconds = std::stod(report.substr(0, newline));
        measured.outcome = report.substr(newline + 1);
    }
    // wait4 gives the usage of this one child, in kilobytes on Linux, so earlier cases don't
    // affect it as a total over all children would.
    measured.peakKb = usage.ru_maxrss;
    return measured;
}

}  // namespace

int main(int argc, char **argv)
{
    // An optional word picks the cases whose name contains it.
    const std::string only = argc > 1 ? argv[1] : "";
    // Gives the memory and time of a child that makes no request, against which the other rows can
    // be read.
    const Measured idle = RunInChild([] { return std::string("nothing"); });
    std::printf("%-48s %9s %10s  %s\n", "hostile server", "give up", "peak", "outcome");
    std::printf("%-48s %8.2fs %7.1f MB  %s\n", "(a child that does nothing)", idle.seconds,
                idle.peakKb / 1024.0, idle.outcome.c_str());
    // The word is matched with its case: "flood" picks the cookie, comma and <tr> cases, and no
    // word runs them all.
    for (HostileCase &c : Cases()) {
        if (!only.empty() && std::string(c.name).find(only) == std::string::npos)
            continue;
        // Each case has its own server, destroyed at the end of the turn with its threads joined,
        // so none is still sending while the next case is timed.
        HostileServer server(c.serve);
        Sites sites;
        // All three sites lead to the one hostile server, so whichever host a request uses, it
        // meets the same behaviour.
        sites.baiduHost = sites.indexHost = sites.sogouHost = server.HostPort();
        const Measured m = RunInChild([&] { return c.request(sites); });
        std::printf("%-48s %8.2fs %7.1f MB  %s\n", c.name, m.seconds, m.peakKb / 1024.0,
                    m.outcome.c_str());
        // Shows each row as soon as it is measured, even when the output goes to a file or pipe,
        // as a case can take a long time.
        std::fflush(stdout);
    }
    return 0;
}
