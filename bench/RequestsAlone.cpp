/*
 * Times the same list of requests in two ways, through bare blocking Beast calls and through the
 * program's client. Both functions prepare their per-site table before starting the clock, then
 * finish each request before beginning the next. The result is elapsed wall time in seconds,
 * connection set-up included.
 */
#include "RequestsAlone.h"

#include <chrono>
#include <map>
#include <string>
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "web/BrowserClient.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;
using Site = ExpectedRun::Request::Site;

}  // namespace

double RequestsAloneSeconds(const std::vector<ExpectedRun::Request> &requests, const Sites &sites)
{
    asio::io_context ioc;
    asio::ip::tcp::resolver resolver(ioc);
    std::map<Site, std::pair<std::string, asio::ip::tcp::resolver::results_type>> hosts;
    for (const auto &[site, setting] :
         {std::pair{Site::Baidu, sites.baiduHost}, std::pair{Site::Index, sites.indexHost},
          std::pair{Site::Sogou, sites.sogouHost}}) {
        // The last colon parts host from port: "localhost:8080" resolves as "localhost" and
        // "8080", while the whole setting is kept for the Host header.
        const auto colon = setting.rfind(':');
        hosts[site] = {setting,
                       resolver.resolve(setting.substr(0, colon), setting.substr(colon + 1))};
    }
    const auto start = Clock::now();
    for (const auto &request : requests) {
        const auto &[host, endpoints] = hosts[request.site];
        // Declared inside the loop, so the connection closes with each pass and the next request
        // pays for its own.
        beast::tcp_stream stream(ioc);
        stream.connect(endpoints);
        http::request<http::empty_body> get(http::verb::get, request.target, 11);
        get.set(http::field::host, host);
        http::write(stream, get);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        // Lifts Beast's default body limit, past which the read would throw and end the
        // measurement.
        parser.body_limit(boost::none);
        http::read(stream, buffer, parser);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double ProgramClientSeconds(const std::vector<ExpectedRun::Request> &requests, const Sites &sites)
{
    const std::map<Site, std::string> bases{{Site::Baidu, sites.BaiduBase()},
                                            {Site::Index, sites.IndexBase()},
                                            {Site::Sogou, sites.SogouBase()}};
    const auto start = Clock::now();
    for (const auto &request : requests) {
        const std::string &base = bases.at(request.site);
        // A new client per request, with the site's root as its constructor argument; the full
        // address goes to Get.
        NewBrowserClient(base + "/", sites.limits)->Get(base + request.target);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}
