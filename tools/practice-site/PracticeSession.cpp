/*
 * Runs one connection as a chain of asynchronous steps: ReadRequest, OnRequest, Answer,
 * WriteAnswer, OnWritten, then ReadRequest again or Close. At most one step is pending at a time,
 * and its handler holds a shared_ptr to the session, so the session is destroyed when a step
 * queues no successor. Parser, buffer and response are members because the pending operation works
 * on them after the calling method has returned. A silent fate leaves the chain for a read loop
 * that ends in Close.
 */
#include "PracticeSession.h"

#include <chrono>
#include <string>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "practice-site/PracticeRoute.h"
#include "practice-site/PracticeSiteContext.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {
// A client that goes quiet between requests is dropped after this long.
constexpr std::chrono::seconds kIdleLimit{30};
constexpr std::chrono::seconds kWriteLimit{30};
// A header or body over these limits (16384 and 65536 bytes) makes the parser fail, which
// OnRequest answers with a 400.
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
constexpr std::uint64_t kBodyLimit = 64 * 1024;
}  // namespace

// The delay timer takes the stream's executor, so its handler runs on the same strand as the reads
// and writes.
PracticeSession::PracticeSession(net::ip::tcp::socket socket, PracticeSite site,
                                 std::shared_ptr<const PracticeSiteContext> context)
    : m_stream(std::move(socket))
    , m_delay(m_stream.get_executor())
    , m_site(site)
    , m_context(std::move(context))
{
}

void PracticeSession::Start()
{
    ReadRequest();
}

void PracticeSession::ReadRequest()
{
    // A Beast parser handles one message only, so each request gets a new one; m_buffer stays, as
    // it may already hold the start of the next request.
    m_parser.emplace();
    m_parser->header_limit(kHeaderLimit);
    m_parser->body_limit(kBodyLimit);
    m_stream.expires_after(kIdleLimit);
    http::async_read(m_stream, m_buffer, *m_parser,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                         self->OnRequest(error);
                     });
}

void PracticeSession::OnRequest(beast::error_code error)
{
    if (error) {
        // A request the parser refuses gets a plain 400 and the end of the connection; a
        // closed or timed-out connection just ends.
        if (&error.category() == &http::make_error_code(http::error::bad_target).category() &&
            error != http::error::end_of_stream && error != http::error::partial_message) {
            Answer(400, "<html><body><h1>400 Bad Request</h1></body></html>\n", false);
            return;
        }
        Close();
        return;
    }

    const auto &request = m_parser->get();
    const std::string_view method(request.method_string().data(), request.method_string().size());
    const std::string_view target(request.target().data(), request.target().size());
    const auto host = request[http::field::host];
    // The block plan sees each parsed request before its fate is known, even one that will get a
    // 404 or silence; a request refused with a 400 never reaches it.
    RoutedAnswer routed = m_context->blocks.CountAndBlock(m_site, target)
        ? BlockedAnswer(PageKindOf(target).value_or(m_site),
                        std::string_view(host.data(), host.size()), target)
        : RouteRequest(m_context->graph, m_context->plan, m_site, method, target);
    if (routed.fate == AnswerFate::Silent) {
        HoldSilently();
        return;
    }
    Answer(routed.status, std::move(routed.body), request.keep_alive(), routed.location);
}

void PracticeSession::Answer(int status, std::string body, bool keepAlive,
                             const std::string &location)
{
    // Starting afresh keeps the Location of an earlier 302 out of this answer.
    m_response = {};
    m_response.version(11);
    m_response.result(static_cast<unsigned>(status));
    m_response.set(http::field::server, "practice-site");
    m_response.set(http::field::content_type, "text/html; charset=gbk");
    if (!location.empty())
        m_response.set(http::field::location, location);
    m_response.keep_alive(keepAlive);
    m_response.body() = std::move(body);
    // Sets Content-Length from the body, so it must come after it; an empty 302 gets 0, which
    // tells a kept-alive client where the answer ends.
    m_response.prepare_payload();

    if (m_context->latency.count() <= 0) {
        WriteAnswer();
        return;
    }
    // The read deadline must not run on through the latency; WriteAnswer sets a fresh one.
    m_stream.expires_never();
    m_delay.expires_after(m_context->latency);
    m_delay.async_wait([self = shared_from_this()](beast::error_code error) {
        if (error)
            return self->Close();
        self->WriteAnswer();
    });
}

void PracticeSession::WriteAnswer()
{
    m_stream.expires_after(kWriteLimit);
    http::async_write(m_stream, m_response,
                      [self = shared_from_this()](beast::error_code error, std::size_t) {
                          self->OnWritten(error);
                      });
}

void PracticeSession::OnWritten(beast::error_code error)
{
    if (error || !m_response.keep_alive()) {
        Close();
        return;
    }
    ReadRequest();
}

void PracticeSession::HoldSilently()
{
    // Reading on keeps the session alive and notices the client giving up; whatever the
    // client sends meanwhile is dropped unanswered.
    m_stream.expires_after(m_context->silenceLimit);
    m_stream.async_read_some(net::buffer(m_scratch),
                             [self = shared_from_this()](beast::error_code error, std::size_t) {
                                 self->OnSilentRead(error);
                             });
}

void PracticeSession::OnSilentRead(beast::error_code error)
{
    if (error) {
        Close();
        return;
    }
    // The deadline is not renewed here, so the limit set in HoldSilently counts from the start of
    // the silence, however much the client sends.
    m_stream.async_read_some(net::buffer(m_scratch),
                             [self = shared_from_this()](beast::error_code next, std::size_t) {
                                 self->OnSilentRead(next);
                             });
}

void PracticeSession::Close()
{
    // Shutdown can fail when the peer is already gone; the stream is closed either way.
    beast::error_code ignored;
    m_stream.socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    m_stream.close();
}
