/*
 * Answers every lookup with one loopback endpoint, whatever the host, port or wait asked for. The
 * port is atomic, so lookups may run on other threads; it is 0 until set.
 */
#include "LoopbackHostLookup.h"

#include <atomic>

#include <boost/asio/ip/address_v4.hpp>

#include "web/HostLookup.h"

namespace {

std::atomic<std::uint16_t> g_port{0};

}  // namespace

void LeadEveryHostTo(std::uint16_t port)
{
    g_port = port;
}

std::vector<boost::asio::ip::tcp::endpoint> LookUpHost(const std::string &, std::uint16_t,
                                                       std::chrono::milliseconds)
{
    return {boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::loopback(), g_port)};
}
