#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "practice-site/PracticeSite.h"

struct PracticeSiteContext;

// One client connection to one of the sites: reads a request, answers it (after the latency,
// or never when the failure plan says silent) and reads the next while the client keeps the
// connection alive. Lives as long as an operation of its own is pending.
class PracticeSession : public std::enable_shared_from_this<PracticeSession>
{
public:
    PracticeSession(boost::asio::ip::tcp::socket socket, PracticeSite site,
                    std::shared_ptr<const PracticeSiteContext> context);

    void Start();

private:
    void ReadRequest();
    void OnRequest(boost::beast::error_code error);
    void Answer(int status, std::string body, bool keepAlive, const std::string &location = {});
    void WriteAnswer();
    void OnWritten(boost::beast::error_code error);
    void HoldSilently();
    void OnSilentRead(boost::beast::error_code error);
    void Close();

    boost::beast::tcp_stream m_stream;
    boost::asio::steady_timer m_delay;
    PracticeSite m_site;
    std::shared_ptr<const PracticeSiteContext> m_context;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    boost::beast::http::response<boost::beast::http::string_body> m_response;
    std::array<char, 512> m_scratch{};
};
