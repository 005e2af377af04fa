#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

// The addresses of host, found within limit. A numeric IPv4 or IPv6 address is taken as it
// stands. Throws PageError when the name does not resolve or the lookup takes too long.
std::vector<boost::asio::ip::tcp::endpoint> LookUpHost(const std::string &host, std::uint16_t port,
                                                       std::chrono::milliseconds limit);
