#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/LoopbackHostLookup.h"
#include "fuzz/WireChecks.h"
#include "support/CookieNames.h"
#include "support/LoopbackServer.h"
#include "web/BrowserClient.h"
#include "web/PageError.h"

// The page request over a loopback server: each part of the input is one answer, sent as it
// stands to the next request (every host name leads to the same server, so a redirect to another
// host comes back to it), then the connection is closed. Checks that only PageError comes out,
// that every request stays well formed, and that a cookie goes only to a host of the site that
// set it. The reader alone, without sockets, is ReaderFuzzer.

namespace {

struct Exchange
{
    std::string host;
    std::string request;
    std::string answer;
};

// The answer with its folded header lines joined as the reader joins them: one blank in place of
// the line break and the blanks around it.
std::string Unfolded(std::string_view answer)
{
    std::string text;
    for (std::size_t i = 0; i < answer.size(); ++i) {
        std::size_t next = i;
        if (answer[next] == '\r')
            ++next;
        if (next < answer.size() && answer[next] == '\n' && next + 1 < answer.size() &&
            (answer[next + 1] == ' ' || answer[next + 1] == '\t')) {
            while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
                text.pop_back();
            i = next + 1;
            while (i + 1 < answer.size() && (answer[i + 1] == ' ' || answer[i + 1] == '\t'))
                ++i;
            text += ' ';
            continue;
        }
        text += answer[i];
    }
    return text;
}

// Whether text holds name followed by "=", with the blanks the reader trims allowed between.
bool HoldsCookieName(const std::string &text, const std::string &name)
{
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        std::size_t after = at + name.size();
        while (after < text.size() && (text[after] == ' ' || text[after] == '\t'))
            ++after;
        if (after < text.size() && text[after] == '=')
            return true;
    }
    return false;
}

// Each request with the cookie names that one of the same site's earlier answers holds as "name=".
void RequireCookiesStayOnTheirSite(const std::vector<Exchange> &exchanges)
{
    for (std::size_t i = 0; i < exchanges.size(); ++i) {
        const std::size_t header = exchanges[i].request.find("\r\nCookie: ");
        if (header == std::string::npos)
            continue;
        const std::size_t start = header + 10;
        const std::string value =
            exchanges[i].request.substr(start, exchanges[i].request.find("\r\n", start) - start);
        Require(value.size() <= 8192, "the Cookie header stays bounded", value.substr(0, 200));
        for (const std::string &name : CookieNames(value)) {
            bool setBySameSite = false;
            for (std::size_t j = 0; j < i && !setBySameSite; ++j) {
                setBySameSite = SiteOf(exchanges[j].host) == SiteOf(exchanges[i].host) &&
                    HoldsCookieName(Unfolded(exchanges[j].answer), name);
            }
            Require(setBySameSite, "a cookie goes only to the site that set it",
                    "cookie " + name + " sent to " + exchanges[i].host);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string> answers = InputParts(data, size);
    std::mutex mutex;
    std::vector<Exchange> exchanges;
    LoopbackServer server([&](const RecordedRequest &request) {
        const std::lock_guard lock(mutex);
        ScriptedAnswer answer;
        answer.bytes =
            exchanges.size() < answers.size() ? answers[exchanges.size()] : HttpAnswer(404, "");
        answer.closeAfter = true;
        exchanges.push_back({HostOf(request.Header("Host")), request.raw, answer.bytes});
        return answer;
    });
    LeadEveryHostTo(server.Port());

    RequestLimits limits;
    limits.wait = std::chrono::milliseconds(2000);
    try {
        const std::string body = NewBrowserClient("http://www.example.com/", limits)
                                     ->Get("http://www.example.com/start");
        Require(body.size() <= std::size_t{32} << 20, "a page is at most 32 MB");
    } catch (const PageError &) {
    }

    const std::lock_guard lock(mutex);
    Require(exchanges.size() <= 15 * 2, "at most 15 requests, each sent at most twice");
    for (const Exchange &exchange : exchanges)
        RequireWellFormedRequest(exchange.request);
    RequireCookiesStayOnTheirSite(exchanges);
    return 0;
}
