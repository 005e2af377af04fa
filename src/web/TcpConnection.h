#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

// A blocking TCP connection whose every wait is bounded by the operating system's socket time
// limits (on Windows, connecting by select): connecting, each send and each wait for data give
// up after their limit with std::errc::timed_out. Blocking calls on one socket cost a page
// request the fewest system calls; an event loop with timers per wait costs several times as
// many.
class TcpConnection
{
public:
    TcpConnection() = default;
    ~TcpConnection();
    TcpConnection(const TcpConnection &) = delete;
    TcpConnection &operator=(const TcpConnection &) = delete;

    // Tries the addresses in turn until one accepts, all of them within connectLimit; later
    // sends and receives wait up to waitLimit each.
    std::error_code Connect(const std::vector<boost::asio::ip::tcp::endpoint> &endpoints,
                            std::chrono::milliseconds connectLimit,
                            std::chrono::milliseconds waitLimit);
    // Changes the limit of later sends and waits for data; false when the socket refuses it.
    bool SetWaitLimit(std::chrono::milliseconds waitLimit);
    std::error_code Send(std::string_view bytes);
    // Waits for data and stores what has arrived, up to size bytes; 0 when the peer closed.
    std::size_t Receive(char *buffer, std::size_t size, std::error_code &error);
    bool IsOpen() const;
    void Close();

private:
#ifdef _WIN32
    using Handle = std::uintptr_t;
#else
    using Handle = int;
#endif
    static constexpr Handle kClosed = Handle(-1);

    Handle m_handle = kClosed;
};
