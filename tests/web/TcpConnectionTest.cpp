#include "TcpConnection.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// A listener on 127.0.0.1 that never accepts: once its tiny queue is full, the kernel drops
// further connection attempts, so they hang until the caller gives up.
class UnansweredListener
{
public:
    UnansweredListener()
        : m_acceptor(m_io)
    {
        m_acceptor.open(tcp::v4());
        m_acceptor.bind({asio::ip::address_v4::loopback(), 0});
        m_acceptor.listen(0);
    }

    std::vector<tcp::endpoint> Address() const { return {m_acceptor.local_endpoint()}; }

private:
    asio::io_context m_io;
    tcp::acceptor m_acceptor;
};

TEST(TcpConnection, ConnectGivesUpAtItsLimitWhenNobodyAnswers)
{
    UnansweredListener listener;
    constexpr auto limit = 300ms;
    // Fills the queue; the first attempt that is not taken in must time out.
    std::vector<std::unique_ptr<TcpConnection>> queued;
    for (int attempt = 0; attempt < 16; ++attempt) {
        auto connection = std::make_unique<TcpConnection>();
        const auto start = std::chrono::steady_clock::now();
        const std::error_code error = connection->Connect(listener.Address(), limit, 5000ms);
        const auto took = std::chrono::steady_clock::now() - start;
        if (!error) {
            queued.push_back(std::move(connection));
            continue;
        }
        EXPECT_EQ(error, std::errc::timed_out) << error.message();
        EXPECT_GE(took, limit - 10ms);
        EXPECT_LT(took, limit + 2s);
        EXPECT_FALSE(connection->IsOpen());
        return;
    }
    FAIL() << "every connection attempt was queued";
}

TEST(TcpConnection, SendingToAPeerThatHasGoneIsAnErrorNotASignal)
{
    asio::io_context io;
    tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
    TcpConnection connection;
    ASSERT_FALSE(connection.Connect({acceptor.local_endpoint()}, 1000ms, 1000ms));
    acceptor.accept().close();
    // The first sends may still be taken in before the peer's reset arrives.
    const std::string bytes(64 * 1024, 'x');
    std::error_code error;
    for (int attempt = 0; attempt < 50 && !error; ++attempt)
        error = connection.Send(bytes);
    EXPECT_TRUE(error);
}

}  // namespace
