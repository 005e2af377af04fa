#include "BrowserClient.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "web/AnswerReader.h"
#include "web/CookieJar.h"
#include "web/HeaderText.h"
#include "web/HostLookup.h"
#include "web/PageError.h"
#include "web/PublicSuffixes.h"
#include "web/RequestProfile.h"
#include "web/TcpConnection.h"
#include "web/Url.h"

namespace {

// The first request counts too, so at most 14 redirects are followed.
constexpr int kMaxRequests = 15;

using Clock = std::chrono::steady_clock;

// "60 s" for whole seconds, "1500 ms" otherwise.
std::string DurationText(std::chrono::milliseconds limit)
{
    if (limit.count() % 1000 == 0)
        return std::to_string(limit.count() / 1000) + " s";
    return std::to_string(limit.count()) + " ms";
}

bool IsRedirect(const AnswerHead &head)
{
    return head.Find("location") != nullptr || (head.status / 100 == 3 && head.status != 304);
}

// Whether the head lets the connection carry another request.
bool KeepsConnection(const AnswerHead &head)
{
    const std::string *connection = head.Find("connection");
    return !(connection != nullptr && ContainsNoCase(*connection, "close")) &&
        !(head.version == "HTTP/1.0" &&
          !(connection != nullptr && ContainsNoCase(*connection, "keep-alive")));
}

std::string PeerName(const Url &url)
{
    return url.host + ":" + std::to_string(url.port);
}

// An answer the proxy gave of its own rather than the site's: it wants credentials, it could not
// reach the site or had no answer from it, or it says so in a Proxy-Status header (RFC 9209).
bool IsProxysOwn(const AnswerHead &head)
{
    if (head.status == 407 || head.status == 502 || head.status == 504)
        return true;
    const std::string *status = head.Find("proxy-status");
    return head.status / 100 != 2 && status != nullptr && ContainsNoCase(*status, "error=");
}

}  // namespace

// The client is the reader's source: each read from the connection is bounded by the wait limit
// and the request's deadline.
class BrowserClient::Impl : private ByteSource
{
public:
    Impl(std::string referer, RequestLimits limits, std::optional<HttpProxy> proxy)
        : m_referer(std::move(referer))
        , m_limits(limits)
        , m_proxy(std::move(proxy))
    {
    }

    ~Impl() override { Close(); }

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

    const std::string &PageAddress() const { return m_pageAddress; }
    bool LeftDomain() const { return m_leftDomain; }

private:
    std::string Follow(std::string_view text)
    {
        for (const char c : m_referer) {
            if (static_cast<unsigned char>(c) < 32)
                throw PageError({FailureKind::Unreachable, 0, {}, "control byte in the Referer"},
                                "request refused: control byte in the Referer");
        }
        Url url = ParseUrl(text);
        m_requestText = url.Text();
        m_askedPeer = PeerName(url);
        m_pageAddress = m_requestText;
        m_askedDomain = RegistrableDomain(AsciiLower(url.host));
        m_leftDomain = false;
        m_deadline = Clock::now() + m_limits.whole;
        CookieJar cookies;
        for (int request = 1;; ++request) {
            const std::string cookieHeader = request == 1 ? std::string() : cookies.HeaderFor(url);
            const HttpProxy *proxy =
                m_proxy && m_proxy->Carries(url.host, url.port) ? &*m_proxy : nullptr;
            const AnswerHead answer =
                Exchange(url, proxy, RequestText(url, m_referer, cookieHeader, proxy));
            if (proxy && IsProxysOwn(answer))
                ThrowProxyFailure(*proxy, answer.status, answer.statusLine,
                                  "proxy " + proxy->Name() + " answered \"" + answer.statusLine +
                                      "\" for " + url.Text());
            if (IsRedirect(answer)) {
                if (request == kMaxRequests)
                    throw PageError(
                        {FailureKind::Unreachable, 0, m_askedPeer, "too many redirects"},
                        "too many redirects: " + std::to_string(kMaxRequests) +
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
                    throw PageError(
                        {FailureKind::Unreachable, 0, m_peerName, "redirect without a Location"},
                        "redirect \"" + answer.statusLine + "\" from " + url.Text() +
                            " names no Location");
                url = ResolveLocation(url, *location);
                m_pageAddress = url.Text();
                m_leftDomain = RegistrableDomain(AsciiLower(url.host)) != m_askedDomain;
                continue;
            }
            if (answer.status / 100 != 2)
                throw HttpStatusError(answer.status, answer.statusLine, m_peerName);
            return ReadBody(answer);
        }
    }

    // Sends one request on the open connection to url's host and port, or to the proxy, (or a
    // new one) and reads the head of its answer.
    AnswerHead Exchange(const Url &url, const HttpProxy *proxy, const std::string &request)
    {
        const bool reused = Connect(url, proxy);
        try {
            Send(request);
            return m_reader.ReadHead();
        } catch (const StaleConnection &) {
            if (!reused)
                throw;
        }
        Close();
        Connect(url, proxy);
        Send(request);
        return m_reader.ReadHead();
    }

    // A failure of the proxy's own; its status line, when it gave one, is read as GBK as a site's.
    [[noreturn]] static void ThrowProxyFailure(const HttpProxy &proxy, int status,
                                               std::string detail, const std::string &what)
    {
        FailureCause cause{FailureKind::ProxyFailed, status, proxy.Name(), std::move(detail)};
        cause.detailInGbk = status != 0;
        throw PageError(std::move(cause), what);
    }

    // True when the connection of the previous hop is used again. Through a proxy the
    // connection is the proxy's, whichever host the hop is for; causes name the site all the
    // same, but for the proxy's own failures.
    bool Connect(const Url &url, const HttpProxy *proxy)
    {
        const std::string &host = proxy ? proxy->host : url.host;
        const std::uint16_t port = proxy ? proxy->port : url.port;
        const std::string peer =
            (proxy ? "proxy " : "") + AsciiLower(host) + ":" + std::to_string(port);
        m_peerName = PeerName(url);
        if (m_connection.IsOpen() && peer == m_peer)
            return true;
        Close();
        const auto lookupLimit = std::min(m_limits.lookup, TimeLeft());
        std::vector<boost::asio::ip::tcp::endpoint> endpoints;
        try {
            endpoints = LookUpHost(host, port, lookupLimit);
        } catch (const PageError &error) {
            if (!proxy)
                throw;
            ThrowProxyFailure(*proxy, 0, error.Cause().detail,
                              "no connection to the proxy " + proxy->Name() + ": " + error.what());
        }
        const std::string name = proxy ? "the proxy " + proxy->Name() : PeerName(url);
        const auto connectLimit = std::min(m_limits.connect, TimeLeft());
        const std::error_code error = m_connection.Connect(endpoints, connectLimit, m_limits.wait);
        if (error == std::errc::timed_out && connectLimit < m_limits.connect)
            ThrowTookTooLong();
        if (error && proxy)
            ThrowProxyFailure(*proxy, 0, error.message(),
                              "no connection to " + name + ": " + error.message());
        if (error == std::errc::timed_out)
            throw PageError({FailureKind::TimedOut, 0, PeerName(url), error.message()},
                            "no connection to " + name + " within " +
                                std::to_string(connectLimit.count()) + " ms");
        if (error)
            throw PageError({FailureKind::Unreachable, 0, PeerName(url), error.message()},
                            "no connection to " + name + ": " + error.message());
        m_socketLimit = m_limits.wait;
        m_peer = peer;
        return false;
    }

    void Send(const std::string &request)
    {
        m_answerBegun = false;
        BoundNextCall();
        const std::error_code error = m_connection.Send(request);
        if (error == std::errc::timed_out) {
            ThrowIfShortened();
            throw PageError({FailureKind::TimedOut, 0, m_peerName, error.message()},
                            "sending to " + m_peerName + " took longer than " +
                                std::to_string(m_limits.wait.count()) + " ms");
        }
        if (error)
            throw StaleConnection({FailureKind::Unreachable, 0, m_peerName, error.message()},
                                  "sending to " + m_peerName + " failed: " + error.message());
    }

    // Reads the body as its head frames it, then closes the connection when it cannot carry
    // another request.
    std::string ReadBody(const AnswerHead &answer)
    {
        std::string body = m_reader.ReadBody(answer);
        if (!m_reader.EndedAtItsFrame() || !KeepsConnection(answer))
            Close();
        return body;
    }

    // One wait for data, bounded by the wait limit; 0 when the server closed the connection.
    std::size_t ReadSome(char *buffer, std::size_t size) override
    {
        if (!m_connection.IsOpen())
            return 0;
        BoundNextCall();
        std::error_code error;
        const std::size_t received = m_connection.Receive(buffer, size, error);
        if (error == std::errc::timed_out) {
            ThrowIfShortened();
            throw PageError({FailureKind::TimedOut, 0, m_peerName, error.message()},
                            "no data from " + m_peerName + " within " +
                                std::to_string(m_limits.wait.count()) + " ms");
        }
        if (error) {
            // Only a reset before the first byte of the answer may be a stale kept-alive
            // connection; a later one cuts the answer short.
            if (!m_answerBegun && error == std::errc::connection_reset)
                return 0;
            throw PageError({FailureKind::Unreachable, 0, m_peerName, error.message()},
                            "reading from " + m_peerName + " failed: " + error.message());
        }
        if (received > 0)
            m_answerBegun = true;
        return received;
    }

    const std::string &Name() const override { return m_peerName; }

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
        const std::string limit = DurationText(m_limits.whole);
        throw PageError({FailureKind::TimedOut, 0, m_askedPeer, "whole request over " + limit},
                        "request for " + m_requestText + " took longer than " + limit);
    }

    // The next send or wait ends by the wait limit or by the request's deadline, whichever
    // comes first.
    void BoundNextCall()
    {
        const auto limit = std::min(m_limits.wait, TimeLeft());
        if (limit == m_socketLimit)
            return;
        if (!m_connection.SetWaitLimit(limit))
            throw PageError({FailureKind::Unreachable, 0, m_peerName, "cannot set a time limit"},
                            "cannot set the time limit of the connection to " + m_peerName);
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
        m_reader.Clear();
    }

    std::string m_referer;
    RequestLimits m_limits;
    std::optional<HttpProxy> m_proxy;
    TcpConnection m_connection;
    std::string m_peer;  // lower-case "host:port" of the open connection, "proxy …" for a proxy's
    std::string m_peerName;  // the current hop's "host:port" as the caller wrote it, for messages
    AnswerReader m_reader{*this};
    bool m_answerBegun = false;  // a byte of the current answer has arrived
    std::string m_requestText;  // the address the caller asked for, for messages
    std::string m_askedPeer;  // its "host:port", for causes
    std::string m_askedDomain;  // its host's registrable domain
    std::string m_pageAddress;  // where the redirects led, the address asked if nowhere
    bool m_leftDomain = false;  // that address lies outside the asked domain
    Clock::time_point m_deadline;
    std::chrono::milliseconds m_socketLimit{0};  // the open connection's limit per call
};

BrowserClient::BrowserClient(std::string referer, RequestLimits limits,
                             std::optional<HttpProxy> proxy)
    : m_impl(std::make_unique<Impl>(std::move(referer), limits, std::move(proxy)))
{
}

BrowserClient::~BrowserClient() = default;

std::string BrowserClient::Get(std::string_view url)
{
    return m_impl->Get(url);
}

const std::string &BrowserClient::PageAddress() const
{
    return m_impl->PageAddress();
}

bool BrowserClient::LeftDomain() const
{
    return m_impl->LeftDomain();
}

std::unique_ptr<BrowserClient> NewBrowserClient(std::string referer, RequestLimits limits,
                                                std::optional<HttpProxy> proxy)
{
    return std::make_unique<BrowserClient>(std::move(referer), limits, std::move(proxy));
}
