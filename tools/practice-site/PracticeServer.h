#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "practice-site/PracticeOptions.h"
#include "practice-site/PracticeSite.h"

struct PracticeSiteContext;

// The three practice sites on 127.0.0.1, one port each, served by whatever threads run the
// io_context. Keep-alive connections, any number at once; every wait is a timer, never a
// sleeping thread. Destroy the server only after the io_context has stopped running; it
// stops when the io_context does, there is no other way to end it.
class PracticeServer
{
public:
    // Binds the three ports and starts accepting; throws boost::system::system_error when a
    // port cannot be bound.
    PracticeServer(boost::asio::io_context &io, const PracticeOptions &options);
    ~PracticeServer();
    PracticeServer(const PracticeServer &) = delete;
    PracticeServer &operator=(const PracticeServer &) = delete;

    std::uint16_t Port(PracticeSite site) const;
    // "VORNIX_BAIDU_HOST=127.0.0.1:<port>" and the two others, one line each, in that order.
    std::string HostLines() const;
    // "requests search N", "requests index N", "requests hints N": how many requests each kind
    // of page has had, one line each, so that a test can count what a run asked of each site.
    std::string RequestLines() const;

private:
    void Accept(PracticeSite site);

    boost::asio::io_context &m_io;
    std::shared_ptr<const PracticeSiteContext> m_context;
    std::array<std::optional<boost::asio::ip::tcp::acceptor>, 3> m_acceptors;
    std::array<std::uint16_t, 3> m_ports{};
};
