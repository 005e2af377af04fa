#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

struct FetchedPage
{
    boost::beast::error_code error;  // set when no complete answer arrived
    int status = 0;
    std::string body;
    std::string contentType;
    std::optional<std::string> contentLength;
    bool keepAlive = false;
};

// A tiny client for the tests: one connection to 127.0.0.1:port, kept alive across requests
// and opened again when the server closed it. Every wait ends after the time limit.
class PracticeClient
{
public:
    explicit PracticeClient(std::uint16_t port,
                            std::chrono::milliseconds limit = std::chrono::seconds(5));

    // A GET of the target, sent byte for byte.
    FetchedPage Get(std::string_view target);
    // Raw bytes as the request, then the answer read like any other.
    FetchedPage Exchange(std::string_view requestBytes);
    // Sends the raw bytes and reads nothing.
    boost::beast::error_code Send(std::string_view requestBytes);
    // Reads one answer to a request sent before.
    FetchedPage Receive();

    int Connections() const;

private:
    boost::beast::error_code Connect();
    // Runs the io_context until the pending operation is done; the stream's expiry bounds it.
    void RunPending();

    std::uint16_t m_port;
    std::chrono::milliseconds m_limit;
    boost::asio::io_context m_io;
    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    bool m_open = false;
    int m_connections = 0;
};
