/*
 * Answers HTTP requests on a loopback port with scripted bytes, from one thread that runs an
 * io_context. Accept takes a connection and queues itself again. Each Connection then goes round a
 * loop: Serve collects bytes up to an empty line, Answer records the request and asks the handler,
 * and Wait and WritePart send the pieces before Serve looks for the next request. The recorded
 * requests and the connection count, which the test reads while that thread runs, are kept under
 * m_mutex.
 */
#include "LoopbackServer.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <mutex>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Serve tests this limit after looking for the empty line, so it ends a connection whose request
// head goes on past 1048576 bytes without one.
constexpr std::size_t kMaxRequestBytes = 1 << 20;

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The casts matter too: tolower is undefined for a negative char.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
           });
}

// Method up to the first blank, version after the last one, the target in between: the client
// under test sends blanks in targets unencoded.
RecordedRequest ParseRequest(std::string raw)
{
    // The caller passes text that ends in an empty line, so the first line break is found. "GET /a
    // b HTTP/1.1" has its first blank at 3 and its last at 8, which gives the four-byte target "/a
    // b". With a single blank the target stays empty, with none the method does too.
    RecordedRequest request;
    const std::string_view text(raw);
    const std::size_t lineEnd = text.find("\r\n");
    const std::string_view line = text.substr(0, lineEnd);
    const std::size_t first = line.find(' ');
    const std::size_t last = line.rfind(' ');
    if (first != std::string_view::npos) {
        request.method = std::string(line.substr(0, first));
        if (last > first)
            request.target = std::string(line.substr(first + 1, last - first - 1));
    }
    std::size_t start = lineEnd + 2;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // Two line breaks in a row mark the end of the headers.
        if (end == std::string_view::npos || end == start)
            break;
        const std::string_view header = text.substr(start, end - start);
        const std::size_t colon = header.find(':');
        // A line without a colon is left out of headers but can still be seen in raw.
        if (colon != std::string_view::npos) {
            std::string_view value = header.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            request.headers.emplace_back(std::string(header.substr(0, colon)), std::string(value));
        }
        start = end + 2;
    }
    // This move comes last because text, line and header are views into raw.
    request.raw = std::move(raw);
    return request;
}

// A status not listed still gets a word, so the status line keeps its three parts: 418 becomes
// "HTTP/1.1 418 Status".
const char *Reason(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

}  // namespace

// A header sent without a value gives an empty result as well; HasHeader tells the two cases
// apart.
std::string RecordedRequest::Header(std::string_view name) const
{
    for (const auto &[key, value] : headers) {
        if (EqualsNoCase(key, name))
            return value;
    }
    return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto &header) { return EqualsNoCase(header.first, name); });
}

class LoopbackServer::Impl
{
public:
    // Port 0 lets the system choose a free port, which m_port then reads back from the bound
    // acceptor. The first accept is queued before the thread starts, since run would otherwise
    // have just the work guard to wait on.
    explicit Impl(Handler handler)
        : m_handler(std::move(handler))
        , m_work(asio::make_work_guard(m_context))
        , m_acceptor(m_context, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0))
        , m_port(m_acceptor.local_endpoint().port())
    {
        Accept();
        m_thread = std::thread([this] { m_context.run(); });
    }

    ~Impl()
    {
        // Stopping the context abandons every pending wait, silent connections included; the
        // sockets close when the connections are destroyed below.
        m_work.reset();
        // Dropping the work guard is not enough to end run, because an accept is still pending.
        // The join must precede the clearing of m_connections, which the server thread may be
        // changing until then.
        m_context.stop();
        m_thread.join();
        m_connections.clear();
        boost::system::error_code ignored;
        m_acceptor.close(ignored);
    }

    std::uint16_t Port() const { return m_port; }

    // Returns a copy made under the lock, so the test can go through it while further requests
    // arrive.
    std::vector<RecordedRequest> Requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

    int ConnectionCount() const
    {
        const std::lock_guard lock(m_mutex);
        return m_connectionCount;
    }

private:
    class Connection;

    void Accept();
    ScriptedAnswer Answer(std::string raw);

    Handler m_handler;
    // Declared before the work guard and the acceptor, which are built from it and must be
    // destroyed before it.
    asio::io_context m_context;
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    tcp::acceptor m_acceptor;
    std::uint16_t m_port;
    // Touched only on the server thread, then by the destructor after it ended.
    std::vector<std::shared_ptr<Connection>> m_connections;
    // Guards m_requests and m_connectionCount.
    mutable std::mutex m_mutex;
    std::vector<RecordedRequest> m_requests;
    int m_connectionCount = 0;
    std::thread m_thread;
};

class LoopbackServer::Impl::Connection : public std::enable_shared_from_this<Connection>
{
public:
    // The timer takes its executor from the member, as the parameter has been moved from by then.
    // Sharing it puts reads, writes and waits on the one server thread, so a connection needs no
    // lock.
    Connection(Impl &server, tcp::socket socket)
        : m_server(server)
        , m_socket(std::move(socket))
        , m_timer(m_socket.get_executor())
    {
    }

    void Serve()
    {
        // Looks at the buffer before reading: bytes that came in behind the previous request may
        // already hold the next one, and waiting for more input could then hang.
        const std::size_t end = m_in.find("\r\n\r\n");
        if (end != std::string::npos) {
            std::string raw = m_in.substr(0, end + 4);
            m_in.erase(0, end + 4);
            Respond(m_server.Answer(std::move(raw)));
            return;
        }
        if (m_in.size() > kMaxRequestBytes) {
            Close();
            return;
        }
        // The handler's copy of self keeps the connection and m_chunk alive until the read
        // completes.
        m_socket.async_read_some(
            asio::buffer(m_chunk),
            [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
                // The client closing its end arrives here too, as an end-of-file error.
                if (ec)
                    return self->Close();
                self->m_in.append(self->m_chunk.data(), n);
                self->Serve();
            });
    }

private:
    void Respond(ScriptedAnswer answer)
    {
        if (answer.silent)
            return;  // held open by the server's list until it is destroyed
        m_answer = std::move(answer);
        m_part = 0;
        Wait(m_answer.delay);
    }

    void Wait(std::chrono::milliseconds delay)
    {
        // A delay of zero also goes through the timer, so the write starts from the context and
        // not inside the caller.
        m_timer.expires_after(delay);
        m_timer.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (!ec)
                self->WritePart();
        });
    }

    // Part 0 is the answer's bytes, then every piece of moreBytes after its pause.
    void WritePart()
    {
        const std::string &bytes = m_part == 0 ? m_answer.bytes : m_answer.moreBytes[m_part - 1];
        // async_write does not copy the bytes, so they must stay unchanged in m_answer until it
        // completes; Respond replaces the answer only after the last piece is out.
        asio::async_write(m_socket, asio::buffer(bytes),
                          [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                              if (ec)
                                  return self->Close();
                              // With two entries in moreBytes, m_part goes 0, 1, 2, and the test
                              // fails at 2, when the last one has been written.
                              if (self->m_part < self->m_answer.moreBytes.size()) {
                                  ++self->m_part;
                                  return self->Wait(self->m_answer.pause);
                              }
                              // resetAfter is tested first and so wins over closeAfter when both
                              // are set.
                              if (self->m_answer.resetAfter)
                                  return self->ResetAfterPause();
                              if (self->m_answer.closeAfter)
                                  return self->Close();
                              self->Serve();
                          });
    }

    void ResetAfterPause()
    {
        // Closing with zero linger discards data not yet sent, so the pause gives the last piece
        // time to leave.
        m_timer.expires_after(m_answer.pause);
        m_timer.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (ec)
                return;
            // A zero linger time makes close send a reset.
            boost::system::error_code ignored;
            self->m_socket.set_option(tcp::socket::linger(true, 0), ignored);
            self->m_socket.close(ignored);
        });
    }

    // Errors are ignored because the client may have gone already. The object itself stays in
    // m_connections until the server is destroyed.
    void Close()
    {
        boost::system::error_code ignored;
        m_socket.shutdown(tcp::socket::shutdown_both, ignored);
        m_socket.close(ignored);
    }

    Impl &m_server;
    tcp::socket m_socket;
    asio::steady_timer m_timer;
    std::array<char, 4096> m_chunk{};
    std::string m_in;
    ScriptedAnswer m_answer;
    std::size_t m_part = 0;
};

void LoopbackServer::Impl::Accept()
{
    m_acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        // Another accept error does not end the loop: the server goes on to wait for the next
        // connection.
        if (ec == asio::error::operation_aborted)
            return;
        if (!ec) {
            {
                const std::lock_guard lock(m_mutex);
                ++m_connectionCount;
            }
            auto connection = std::make_shared<Connection>(*this, std::move(socket));
            m_connections.push_back(connection);
            connection->Serve();
        }
        Accept();
    });
}

ScriptedAnswer LoopbackServer::Impl::Answer(std::string raw)
{
    RecordedRequest request = ParseRequest(std::move(raw));
    {
        // The request is recorded before the handler runs, so a client that has its answer finds
        // it in Requests. The lock is released first, which lets a handler call Requests or
        // ConnectionCount without a deadlock.
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    try {
        return m_handler(request);
    } catch (const std::exception &e) {
        // A failing handler shows up in the test as a 500 answer, not as a hang.
        ScriptedAnswer answer;
        answer.bytes = HttpAnswer(500, std::string("handler failed: ") + e.what());
        answer.closeAfter = true;
        return answer;
    }
}

LoopbackServer::LoopbackServer(Handler handler)
    : m_impl(std::make_unique<Impl>(std::move(handler)))
{
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header just
// declares it.
LoopbackServer::~LoopbackServer() = default;

std::uint16_t LoopbackServer::Port() const
{
    return m_impl->Port();
}

std::string LoopbackServer::HostPort() const
{
    return "127.0.0.1:" + std::to_string(Port());
}

std::vector<RecordedRequest> LoopbackServer::Requests() const
{
    return m_impl->Requests();
}

int LoopbackServer::ConnectionCount() const
{
    return m_impl->ConnectionCount();
}

std::string HttpAnswer(int status, std::string_view body,
                       const std::vector<std::string> &extraHeaders)
{
    std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    // A length given in extraHeaders is sent as it stands, even when it differs from the body's
    // size, so a test can announce more or less than it sends. Without one, the body "ok" gets
    // "Content-Length: 2".
    bool framed = false;
    for (const std::string &header : extraHeaders) {
        const std::string_view name = std::string_view(header).substr(0, header.find(':'));
        framed = framed || EqualsNoCase(name, "Content-Length") ||
            EqualsNoCase(name, "Transfer-Encoding");
        answer += header + "\r\n";
    }
    if (!framed)
        answer += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    answer += "\r\n";
    answer += body;
    return answer;
}
