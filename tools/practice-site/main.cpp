/*
 * Parses the options, starts the server and runs it on the main thread until SIGINT or SIGTERM,
 * then prints the request counts. The exit code is 0 for help or a normal stop, 2 for unusable
 * options and 1 for an exception.
 */
#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/system/system_error.hpp>

#include "practice-site/PracticeOptions.h"
#include "practice-site/PracticeServer.h"

int main(int argc, char *argv[])
{
    const ParsedOptions parsed =
        ParsePracticeOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::cout << PracticeUsage();
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "practice-site: " << parsed.error << "\n" << PracticeUsage();
        return 2;
    }

    try {
        // Declared before the server and the signal set so that it is destroyed after them: both
        // hold objects that belong to it.
        boost::asio::io_context io(1);
        PracticeServer server(io, *parsed.options);
        boost::asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([&io](const boost::system::error_code &, int) { io.stop(); });

        // Whoever started us reads these three lines to learn the ports, so they go out at once.
        std::cout << server.HostLines() << std::flush;
        // Blocks until the signal handler calls stop; connections still open then get no further
        // answers.
        io.run();
        std::cout << server.RequestLines() << std::flush;
    } catch (const boost::system::system_error &error) {
        std::cerr << "practice-site: cannot listen: " << error.what() << "\n";
        return 1;
    } catch (const std::exception &error) {
        std::cerr << "practice-site: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
