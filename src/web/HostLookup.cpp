/*
 * Turns a host into endpoints within a time limit. A numeric address is answered at once; a name
 * goes to a detached thread, and the caller waits on state that both hold through a shared_ptr.
 * The thread fills in the endpoints or the error text under the mutex and then signals. The caller
 * reads them under the same mutex and turns a failure into a PageError.
 */
#include "HostLookup.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>

#include "web/PageError.h"

namespace {

struct PendingLookup
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::vector<boost::asio::ip::tcp::endpoint> endpoints;
    std::string error;
};

}  // namespace

std::vector<boost::asio::ip::tcp::endpoint> LookUpHost(const std::string &host, std::uint16_t port,
                                                       std::chrono::milliseconds limit)
{
    using boost::asio::ip::tcp;
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(host, ec);
    if (!ec)
        return {tcp::endpoint(address, port)};

    // The system resolver cannot be cancelled and may hang on a dead name server. It runs on a
    // helper thread of its own that the caller stops waiting for; the shared state outlives
    // whichever of the two finishes last.
    auto pending = std::make_shared<PendingLookup>();
    try {
        // The captures are copies, since the caller's host may be gone by the time a slow lookup
        // ends.
        std::thread([pending, host, port] {
            boost::asio::io_context context;
            tcp::resolver resolver(context);
            boost::system::error_code error;
            const auto results =
                resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service, error);
            // Locked only after the resolver has returned: a timed-out wait must take the mutex
            // again before it can return, so holding it during a hung lookup would hang the caller
            // too.
            const std::lock_guard lock(pending->mutex);
            if (error)
                pending->error = error.message();
            for (const auto &entry : results)
                pending->endpoints.push_back(entry.endpoint());
            pending->finished = true;
            pending->done.notify_all();
        }).detach();
    } catch (const std::system_error &e) {
        throw PageError({FailureKind::Unreachable, 0, host, e.what()},
                        "host name lookup for " + host + " could not start: " + e.what());
    }

    std::unique_lock lock(pending->mutex);
    // The predicate covers a lookup that finished before the wait began, as well as spurious
    // wake-ups.
    if (!pending->done.wait_for(lock, limit, [&] { return pending->finished; }))
        throw PageError({FailureKind::TimedOut, 0, host, "host name lookup"},
                        "host name lookup for " + host + " took longer than " +
                            std::to_string(limit.count()) + " ms");
    if (!pending->error.empty())
        throw PageError({FailureKind::Unreachable, 0, host, pending->error},
                        "host name " + host + " could not be resolved: " + pending->error);
    if (pending->endpoints.empty())
        throw PageError({FailureKind::Unreachable, 0, host, "Host has no address"},
                        "host name " + host + " has no address");
    return pending->endpoints;
}
