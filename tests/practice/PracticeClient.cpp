/*
 * Speaks HTTP/1.1 to a server on the loopback address and makes blocking calls out of asynchronous
 * ones. Each step sets a deadline, starts one operation and runs the io_context until the handler
 * has stored its result. Send connects first if no connection is open, Receive parses one answer
 * and decides whether the connection stays, and Exchange does one after the other. m_open and
 * m_buffer carry the connection's state from call to call.
 */
#include "PracticeClient.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

PracticeClient::PracticeClient(std::uint16_t port, std::chrono::milliseconds limit)
    : m_port(port)
    , m_limit(limit)
    , m_stream(m_io)
{
}

FetchedPage PracticeClient::Get(std::string_view target)
{
    std::string request = "GET ";
    request += target;
    request += " HTTP/1.1\r\nConnection: Keep-Alive\r\nHost: 127.0.0.1:" + std::to_string(m_port) +
        "\r\nAccept-Language: zh-cn\r\n\r\n";
    return Exchange(request);
}

FetchedPage PracticeClient::Exchange(std::string_view requestBytes)
{
    if (const beast::error_code error = Send(requestBytes)) {
        FetchedPage failed;
        failed.error = error;
        return failed;
    }
    return Receive();
}

beast::error_code PracticeClient::Send(std::string_view requestBytes)
{
    if (!m_open)
        if (const beast::error_code error = Connect())
            return error;
    beast::error_code result;
    // Connecting, writing and reading each get the whole limit, so with the default 5 seconds one
    // Get may take up to 15.
    m_stream.expires_after(m_limit);
    net::async_write(m_stream, net::buffer(requestBytes.data(), requestBytes.size()),
                     [&result](beast::error_code error, std::size_t) { result = error; });
    // The handler writes to a local by reference, so this function must not return before the
    // handler has run.
    RunPending();
    return result;
}

FetchedPage PracticeClient::Receive()
{
    FetchedPage page;
    http::response_parser<http::string_body> parser;
    // A body above 16 MiB ends the read with an error, which is reported in page.error.
    parser.body_limit(16 * 1024 * 1024);
    m_stream.expires_after(m_limit);
    http::async_read(m_stream, m_buffer, parser,
                     [&page](beast::error_code error, std::size_t) { page.error = error; });
    RunPending();
    if (page.error) {
        m_stream.close();
        // A read may leave bytes beyond what it parsed in m_buffer. After an error they must go,
        // or they would be taken for the start of the next connection's answer.
        m_buffer.clear();
        m_open = false;
        return page;
    }
    const auto &response = parser.get();
    page.status = static_cast<int>(response.result_int());
    page.body = response.body();
    page.contentType = std::string(response[http::field::content_type]);
    if (const auto length = response.find(http::field::content_length); length != response.end())
        page.contentLength = std::string(length->value());
    page.keepAlive = response.keep_alive();
    // The answer is complete and stays valid; only the connection ends, and the next Send opens
    // another.
    if (!page.keepAlive) {
        m_stream.close();
        m_open = false;
    }
    return page;
}

int PracticeClient::Connections() const
{
    return m_connections;
}

beast::error_code PracticeClient::Connect()
{
    beast::error_code result;
    m_stream.expires_after(m_limit);
    m_stream.async_connect(net::ip::tcp::endpoint(net::ip::address_v4::loopback(), m_port),
                           [&result](beast::error_code error) { result = error; });
    RunPending();
    m_open = !result;
    // Only connections that succeeded count, so a test can tell reuse from reconnecting.
    m_connections += m_open ? 1 : 0;
    return result;
}

void PracticeClient::RunPending()
{
    // run() leaves the context stopped once its work is done; without restart() the next run()
    // would return at once and the operation would not finish.
    m_io.restart();
    m_io.run();
}
