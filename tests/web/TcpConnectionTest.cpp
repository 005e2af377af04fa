#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include "support/RunningUnderWine.h"
#include "web/Sites.h"
#include "web/TcpConnection.h"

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

struct ConnectLimitCase
{
    const char *name;
    std::chrono::milliseconds limit;
};

void PrintTo(const ConnectLimitCase &c, std::ostream *out)
{
    *out << c.name;
}

class ConnectLimit : public testing::TestWithParam<ConnectLimitCase>
{
};

TEST_P(ConnectLimit, HoldsWhenNobodyAnswers)
{
    UnansweredListener listener;
    const auto limit = GetParam().limit;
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

INSTANTIATE_TEST_SUITE_P(
    TcpConnection, ConnectLimit,
    testing::Values(ConnectLimitCase{"Shortened", 300ms},
                    // The limit every page request has; Windows on its own would wait ~21 s.
                    ConnectLimitCase{"RequestProfile", RequestLimits{}.connect}),
    [](const auto &info) { return std::string(info.param.name); });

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

std::error_code RefusedConnect()
{
    tcp::endpoint gone;
    {
        asio::io_context io;
        tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
        gone = acceptor.local_endpoint();
    }
    TcpConnection connection;
    return connection.Connect({gone}, 1000ms, 1000ms);
}

std::error_code ResetWhileReceiving()
{
    asio::io_context io;
    tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
    TcpConnection connection;
    if (const std::error_code error =
            connection.Connect({acceptor.local_endpoint()}, 1000ms, 1000ms))
        return error;
    tcp::socket peer = acceptor.accept();
    // Closing with a zero linger time resets the connection.
    peer.set_option(asio::socket_base::linger(true, 0));
    peer.close();
    std::error_code error;
    char byte = 0;
    connection.Receive(&byte, 1, error);
    return error;
}

struct FailureCase
{
    const char *name;
    std::function<std::error_code()> cause;
    std::errc condition;
    std::string text;  // as Linux words it
    const char *wineDiffers = nullptr;  // why Wine cannot show it, when it cannot
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class SocketFailure : public testing::TestWithParam<FailureCase>
{
};

// Page errors carry these texts, so a failed request reads the same on every system.
TEST_P(SocketFailure, ComparesAndReadsAsOnLinux)
{
    if (GetParam().wineDiffers != nullptr && RunningUnderWine())
        GTEST_SKIP() << GetParam().wineDiffers;
    const std::error_code error = GetParam().cause();
    EXPECT_EQ(error, GetParam().condition) << error.message();
    EXPECT_EQ(error.message(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    TcpConnection, SocketFailure,
    testing::Values(FailureCase{"Refused", RefusedConnect, std::errc::connection_refused,
                                "Connection refused"},
                    FailureCase{"Reset", ResetWhileReceiving, std::errc::connection_reset,
                                "Connection reset by peer",
                                "Wine reports a reset connection as closed by its peer"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
