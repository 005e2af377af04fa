/*
 * Opens one loopback listener per site and hands each accepted connection to a PracticeSession of
 * its own. All sessions share one constant context holding the graph, the failure and block plans
 * and the timings, and the request report is read from that same context. Each site keeps one
 * accept pending, re-armed by its own handler.
 */
#include "PracticeServer.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/strand.hpp>

#include "practice-site/PracticeSession.h"
#include "practice-site/PracticeSiteContext.h"

namespace net = boost::asio;
using tcp = net::ip::tcp;

PracticeServer::PracticeServer(net::io_context &io, const PracticeOptions &options)
    : m_io(io)
    , m_context(std::make_shared<const PracticeSiteContext>(PracticeSiteContext{
          PracticeGraph(options.seed),
          FailurePlan(options.seed, options.failShare, options.failFirstShare), options.latency,
          options.silenceLimit, BlockPlan(options.blockAfter)}))
{
    // All three ports are bound before the first accept starts. A bind that throws then leaves no
    // pending handler holding a pointer to a server that was never completed.
    for (const PracticeSite site : kPracticeSites) {
        auto &acceptor = m_acceptors[static_cast<std::size_t>(site)];
        acceptor.emplace(io);
        const tcp::endpoint endpoint(net::ip::address_v4::loopback(), options.Port(site));
        acceptor->open(endpoint.protocol());
        // Lets a restarted server take a fixed port again while connections of the previous run
        // are still in TIME_WAIT.
        acceptor->set_option(net::socket_base::reuse_address(true));
        acceptor->bind(endpoint);
        acceptor->listen(net::socket_base::max_listen_connections);
        // Read back from the socket because a requested port of 0 makes the system choose one;
        // HostLines must print the real number.
        m_ports[static_cast<std::size_t>(site)] = acceptor->local_endpoint().port();
    }
    for (const PracticeSite site : kPracticeSites)
        Accept(site);
}

PracticeServer::~PracticeServer() = default;

std::uint16_t PracticeServer::Port(PracticeSite site) const
{
    return m_ports[static_cast<std::size_t>(site)];
}

std::string PracticeServer::RequestLines() const
{
    std::string lines;
    for (const PracticeSite kind : kPracticeSites) {
        lines += "requests " + std::string(KindName(kind)) + " " +
            std::to_string(m_context->blocks.Requests(kind)) + "\n";
    }
    return lines;
}

std::string PracticeServer::HostLines() const
{
    std::string lines;
    for (const PracticeSite site : kPracticeSites) {
        lines += HostVariable(site);
        lines += "=127.0.0.1:" + std::to_string(Port(site)) + "\n";
    }
    return lines;
}

void PracticeServer::Accept(PracticeSite site)
{
    auto &acceptor = *m_acceptors[static_cast<std::size_t>(site)];
    // Each connection gets a strand of its own, so the server stays correct when more than
    // one thread runs the io_context.
    acceptor.async_accept(
        net::make_strand(m_io), [this, site](boost::system::error_code error, tcp::socket socket) {
            auto &listener = *m_acceptors[static_cast<std::size_t>(site)];
            // Not calling Accept again is what ends the loop for this site.
            if (error == net::error::operation_aborted || !listener.is_open())
                return;
            // The server keeps no reference to the session; its own pending operations hold it
            // from Start on.
            if (!error)
                std::make_shared<PracticeSession>(std::move(socket), site, m_context)->Start();
            // A failed accept (out of descriptors, say) costs one connection, not the listener.
            Accept(site);
        });
}
