#include "BrowserClient.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "web/CookieJar.h"
#include "web/HeaderText.h"
#include "web/HostLookup.h"
#include "web/PageError.h"
#include "web/RequestProfile.h"
#include "web/TcpConnection.h"
#include "web/Url.h"

namespace {

// The first request counts too, so at most 14 redirects are followed.
constexpr int kMaxRequests = 15;
// Guards against a server that never ends a line or a body; far above any real page.
constexpr std::size_t kMaxHeadBytes = 1 << 20;
// Result pages are well under 1 MB; a bigger body is refused rather than held in memory.
constexpr std::size_t kMaxBodyBytes = std::size_t{32} << 20;
constexpr std::size_t kReadPiece = 16384;

using Clock = std::chrono::steady_clock;

// "60 s" for whole seconds, "1500 ms" otherwise.
std::string DurationText(std::chrono::milliseconds limit)
{
    if (limit.count() % 1000 == 0)
        return std::to_string(limit.count() / 1000) + " s";
    return std::to_string(limit.count()) + " ms";
}

bool ContainsNoCase(std::string_view text, std::string_view word)
{
    return AsciiLower(text).find(word) != std::string::npos;
}

// The head of one answer: status line and header lines.
struct Answer
{
    std::string statusLine;
    std::string version;
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case

    const std::string *Find(std::string_view lowerName) const
    {
        for (const auto &[name, value] : headers) {
            if (name == lowerName)
                return &value;
        }
        return nullptr;
    }

    bool IsRedirect() const
    {
        return Find("location") != nullptr || (status / 100 == 3 && status != 304);
    }

    bool HasBody() const { return status != 204 && status != 304 && status / 100 != 1; }
};

// A kept-alive connection the server had already closed: nothing of the answer arrived, so
// the request may be sent again on a fresh connection.
class StaleConnection : public PageError
{
public:
    using PageError::PageError;
};

}  // namespace

class BrowserClient::Impl
{
public:
    Impl(std::string referer, RequestLimits limits)
        : m_referer(std::move(referer))
        , m_limits(limits)
    {
    }

    ~Impl() { Close(); }

    std::string Get(std::string_view url)
    {
        try {
            return Follow(url);
        } catch (...) {
            // Whatever was half read must not be taken for the start of another answer.
            Close();
            throw;
        }
    }

private:
    std::string Follow(std::string_view text)
    {
        for (const char c : m_referer) {
            if (static_cast<unsigned char>(c) < 32)
                throw PageError("request refused: control byte in the Referer");
        }
        Url url = ParseUrl(text);
        m_requestText = url.Text();
        m_deadline = Clock::now() + m_limits.whole;
        CookieJar cookies;
        for (int request = 1;; ++request) {
            const std::string cookieHeader = request == 1 ? std::string() : cookies.HeaderFor(url);
            Answer answer = Exchange(url, RequestText(url, m_referer, cookieHeader));
            if (answer.IsRedirect()) {
                if (request == kMaxRequests)
                    throw PageError("too many redirects: " + std::to_string(kMaxRequests) +
                                    " requests made, the last one to " + url.Text());
                for (const auto &[name, value] : answer.headers) {
                    if (name == "set-cookie")
                        cookies.Store(url, value);
                    else if (name == "set-cookie2")
                        cookies.Store2(url, value);
                }
                ReadBody(answer);
                const std::string *location = answer.Find("location");
                if (location == nullptr)
                    throw PageError("redirect \"" + answer.statusLine + "\" from " + url.Text() +
                                    " names no Location");
                url = ResolveLocation(url, *location);
                continue;
            }
            if (answer.status / 100 != 2)
                throw HttpStatusError(answer.status, answer.statusLine);
            return ReadBody(answer);
        }
    }

    // Sends one request on the open connection to url's host and port (or a new one) and reads
    // the head of its answer.
    Answer Exchange(const Url &url, const std::string &request)
    {
        const bool reused = Connect(url);
        try {
            Send(request);
            return ReadHead();
        } catch (const StaleConnection &) {
            if (!reused)
                throw;
        }
        Close();
        Connect(url);
        Send(request);
        return ReadHead();
    }

    // True when the connection of the previous hop is used again.
    bool Connect(const Url &url)
    {
        const std::string peer = AsciiLower(url.host) + ":" + std::to_string(url.port);
        if (m_connection.IsOpen() && peer == m_peer)
            return true;
        Close();
        const auto endpoints =
            LookUpHost(url.host, url.port, std::min(m_limits.lookup, TimeLeft()));
        const auto connectLimit = std::min(m_limits.connect, TimeLeft());
        const std::error_code error = m_connection.Connect(endpoints, connectLimit, m_limits.wait);
        if (error == std::errc::timed_out) {
            if (connectLimit < m_limits.connect)
                ThrowTookTooLong();
            throw PageError("no connection to " + PeerName(url) + " within " +
                            std::to_string(connectLimit.count()) + " ms");
        }
        if (error)
            throw PageError("no connection to " + PeerName(url) + ": " + error.message());
        m_socketLimit = m_limits.wait;
        m_peer = peer;
        m_peerName = PeerName(url);
        return false;
    }

    void Send(const std::string &request)
    {
        m_answerBegun = false;
        BoundNextCall();
        const std::error_code error = m_connection.Send(request);
        if (error == std::errc::timed_out) {
            ThrowIfShortened();
            throw PageError("sending to " + m_peerName + " took longer than " +
                            std::to_string(m_limits.wait.count()) + " ms");
        }
        if (error)
            throw StaleConnection("sending to " + m_peerName + " failed: " + error.message());
    }

    Answer ReadHead()
    {
        Answer answer;
        do {
            const bool nothingYet = m_pos == m_in.size();
            std::optional<std::string> line = ReadLine();
            if (!line) {
                const std::string why =
                    "connection to " + m_peerName + " closed before a complete status line arrived";
                if (nothingYet)
                    throw StaleConnection(why);
                throw PageError(why);
            }
            answer = ParseStatusLine(std::move(*line));
            std::size_t headBytes = 0;
            for (;;) {
                std::optional<std::string> header = ReadLine();
                if (!header)
                    throw PageError("connection to " + m_peerName + " closed inside the headers");
                if (header->empty())
                    break;
                headBytes += header->size();
                if (headBytes > kMaxHeadBytes)
                    throw PageError("answer from " + m_peerName + " has oversized headers");
                if ((header->front() == ' ' || header->front() == '\t') &&
                    !answer.headers.empty()) {
                    answer.headers.back().second += ' ';
                    answer.headers.back().second += TrimBlanks(*header);
                    continue;
                }
                const std::size_t colon = header->find(':');
                if (colon == std::string::npos)
                    continue;
                answer.headers.emplace_back(
                    AsciiLower(TrimBlanks(std::string_view(*header).substr(0, colon))),
                    std::string(TrimBlanks(std::string_view(*header).substr(colon + 1))));
            }
        } while (answer.status == 100);
        return answer;
    }

    Answer ParseStatusLine(std::string line) const
    {
        Answer answer;
        std::vector<std::string_view> fields;
        const std::string_view view(line);
        std::size_t start = 0;
        while (start < view.size() && fields.size() < 2) {
            const std::size_t blank = view.find(' ', start);
            const std::size_t end = blank == std::string_view::npos ? view.size() : blank;
            if (end > start)
                fields.push_back(view.substr(start, end - start));
            start = end + 1;
        }
        int status = 0;
        if (fields.size() == 2 && fields[0].substr(0, 5) == "HTTP/" && fields[1].size() == 3) {
            const auto r = std::from_chars(fields[1].data(), fields[1].data() + 3, status);
            if (r.ec != std::errc{} || r.ptr != fields[1].data() + 3 || status < 100)
                status = 0;
        }
        if (status == 0)
            throw PageError("answer from " + m_peerName + " has no usable status line: \"" +
                            line.substr(0, 200) + "\"");
        answer.version = std::string(fields[0]);
        answer.status = status;
        answer.statusLine = std::move(line);
        return answer;
    }

    // Reads the body as its headers frame it, then closes the connection when it cannot carry
    // another request.
    std::string ReadBody(const Answer &answer)
    {
        std::string body;
        bool untilClose = false;
        if (answer.HasBody()) {
            const std::string *length = answer.Find("content-length");
            const std::string *coding = answer.Find("transfer-encoding");
            long long size = 0;
            if (length != nullptr) {
                const char *end = length->data() + length->size();
                const auto r = std::from_chars(length->data(), end, size);
                if (length->empty() || r.ec != std::errc{} || r.ptr != end)
                    throw PageError("answer from " + m_peerName +
                                    " has a malformed Content-Length \"" + length->substr(0, 40) +
                                    "\"");
            }
            if (size > 0) {
                body = ReadExactly(static_cast<unsigned long long>(size));
            } else if (coding != nullptr && ContainsNoCase(*coding, "chunked")) {
                body = ReadChunked();
            } else if (length == nullptr) {
                untilClose = true;
                DropConsumed();
                // Room for the largest page at once: growing by doubling would copy it and hold
                // twice its size. Reserved pages that are never written cost no memory.
                m_in.reserve(kMaxBodyBytes + kReadPiece);
                while (Fill()) {
                    if (m_in.size() > kMaxBodyBytes)
                        throw PageError("page from " + m_peerName + " is too large");
                }
                body = std::move(m_in);
                m_in.clear();
            }
        }

        const std::string *connection = answer.Find("connection");
        const bool keepAlive = !untilClose && m_pos == m_in.size() &&
            !(connection != nullptr && ContainsNoCase(*connection, "close")) &&
            !(answer.version == "HTTP/1.0" &&
              !(connection != nullptr && ContainsNoCase(*connection, "keep-alive")));
        if (!keepAlive)
            Close();
        m_in.clear();
        m_pos = 0;
        return body;
    }

    std::string ReadExactly(unsigned long long size)
    {
        if (size > kMaxBodyBytes)
            throw PageError("page from " + m_peerName + " is too large (" + std::to_string(size) +
                            " bytes)");
        if (m_in.size() - m_pos < size) {
            // The body lands in a buffer of its size that is then handed over, not copied.
            DropConsumed();
            m_in.reserve(size);
        }
        while (m_in.size() - m_pos < size) {
            if (!Fill())
                throw PageError("connection to " + m_peerName + " closed after " +
                                std::to_string(m_in.size() - m_pos) + " of " +
                                std::to_string(size) + " body bytes");
        }
        if (m_pos == 0 && m_in.size() == size) {
            std::string bytes = std::move(m_in);
            m_in.clear();
            return bytes;
        }
        std::string bytes = m_in.substr(m_pos, size);
        m_pos += size;
        return bytes;
    }

    std::string ReadChunked()
    {
        std::string body;
        for (;;) {
            const std::optional<std::string> sizeLine = ReadLine();
            if (!sizeLine)
                throw PageError("connection to " + m_peerName + " closed inside a chunked body");
            const std::string_view digits =
                TrimBlanks(std::string_view(*sizeLine).substr(0, sizeLine->find(';')));
            unsigned long long size = 0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
            if (digits.empty() || r.ec != std::errc{} || r.ptr != digits.data() + digits.size())
                throw PageError("answer from " + m_peerName + " has a malformed chunk size \"" +
                                sizeLine->substr(0, 40) + "\"");
            if (size == 0)
                break;
            if (size > kMaxBodyBytes - body.size())
                throw PageError("page from " + m_peerName + " is too large");
            if (body.empty())
                body = ReadExactly(size);
            else
                body += ReadExactly(size);
            const std::optional<std::string> end = ReadLine();
            if (!end || !end->empty())
                throw PageError("answer from " + m_peerName + " has a malformed chunk end");
        }
        // Trailer lines, up to the empty line.
        std::size_t trailerBytes = 0;
        for (;;) {
            const std::optional<std::string> trailer = ReadLine();
            if (!trailer)
                throw PageError("connection to " + m_peerName + " closed inside a chunked body");
            if (trailer->empty())
                return body;
            trailerBytes += trailer->size();
            if (trailerBytes > kMaxHeadBytes)
                throw PageError("answer from " + m_peerName + " has oversized trailers");
        }
    }

    // The next line without its LF (and a CR before it); nullopt when the server closed the
    // connection first.
    std::optional<std::string> ReadLine()
    {
        std::size_t searched = 0;  // counted from m_pos, since Fill may drop consumed bytes
        for (;;) {
            const std::size_t newline = m_in.find('\n', m_pos + searched);
            if (newline != std::string::npos) {
                std::string line = m_in.substr(m_pos, newline - m_pos);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                m_pos = newline + 1;
                return line;
            }
            if (m_in.size() - m_pos > kMaxHeadBytes)
                throw PageError("answer from " + m_peerName + " has an oversized line");
            searched = m_in.size() - m_pos;
            if (!Fill())
                return std::nullopt;
        }
    }

    // One wait for data, bounded by the wait limit; false when the server closed the connection.
    bool Fill()
    {
        if (!m_connection.IsOpen())
            return false;
        if (m_pos > 0 && (m_pos == m_in.size() || m_pos > kMaxHeadBytes)) {
            m_in.erase(0, m_pos);
            m_pos = 0;
        }
        BoundNextCall();
        std::array<char, kReadPiece> chunk;
        std::error_code error;
        const std::size_t received = m_connection.Receive(chunk.data(), chunk.size(), error);
        if (error == std::errc::timed_out) {
            ThrowIfShortened();
            throw PageError("no data from " + m_peerName + " within " +
                            std::to_string(m_limits.wait.count()) + " ms");
        }
        if (error) {
            // Only a reset before the first byte of the answer may be a stale kept-alive
            // connection; a later one cuts the answer short.
            if (!m_answerBegun && error == std::errc::connection_reset)
                return false;
            throw PageError("reading from " + m_peerName + " failed: " + error.message());
        }
        if (received == 0)
            return false;
        m_answerBegun = true;
        m_in.append(chunk.data(), received);
        return true;
    }

    void DropConsumed()
    {
        m_in.erase(0, m_pos);
        m_pos = 0;
    }

    // What is left of the whole request's time; throws once nothing is left.
    std::chrono::milliseconds TimeLeft() const
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now());
        if (left.count() <= 0)
            ThrowTookTooLong();
        return left;
    }

    [[noreturn]] void ThrowTookTooLong() const
    {
        throw PageError("request for " + m_requestText + " took longer than " +
                        DurationText(m_limits.whole));
    }

    // The next send or wait ends by the wait limit or by the request's deadline, whichever
    // comes first.
    void BoundNextCall()
    {
        const auto limit = std::min(m_limits.wait, TimeLeft());
        if (limit == m_socketLimit)
            return;
        if (!m_connection.SetWaitLimit(limit))
            throw PageError("cannot set the time limit of the connection to " + m_peerName);
        m_socketLimit = limit;
    }

    // A call cut short to meet the deadline ran out of the request's time, not the wait limit.
    void ThrowIfShortened() const
    {
        if (m_socketLimit < m_limits.wait)
            ThrowTookTooLong();
    }

    void Close()
    {
        m_connection.Close();
        m_peer.clear();
        m_in.clear();
        m_pos = 0;
    }

    static std::string PeerName(const Url &url)
    {
        return url.host + ":" + std::to_string(url.port);
    }

    std::string m_referer;
    RequestLimits m_limits;
    TcpConnection m_connection;
    std::string m_peer;  // lower-case "host:port" of the open connection
    std::string m_peerName;  // the same as the caller wrote it, for messages
    // Received bytes; those before m_pos are consumed.
    std::string m_in;
    std::size_t m_pos = 0;
    bool m_answerBegun = false;  // a byte of the current answer has arrived
    std::string m_requestText;  // the address the caller asked for, for messages
    Clock::time_point m_deadline;
    std::chrono::milliseconds m_socketLimit{0};  // the open connection's limit per call
};

BrowserClient::BrowserClient(std::string referer, RequestLimits limits)
    : m_impl(std::make_unique<Impl>(std::move(referer), limits))
{
}

BrowserClient::~BrowserClient() = default;

std::string BrowserClient::Get(std::string_view url)
{
    return m_impl->Get(url);
}

std::unique_ptr<BrowserClient> NewBrowserClient(std::string referer, RequestLimits limits)
{
    return std::make_unique<BrowserClient>(std::move(referer), limits);
}
