#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crawl/Tbaidu.h"
#include "crawl/Tsogou.h"
#include "fakes/FakeSearchSites.h"
#include "fakes/RecordingRunControl.h"
#include "fuzz/FuzzCheck.h"
#include "support/LoopbackServer.h"
#include "web/FailureText.h"

// Both crawls' extraction: part 0 is the seed's Sogou hints page, part 1 (or part 0 again) its
// Baidu search page; every other page is the scripted sites' default (index 1000, 57 pages).
// Each run must end normally, stay within its passes, and list only keywords the page holds.

namespace {

// The shown keyword at pos of page, where the line's "%20" may stand for a blank of the page.
bool ShownAt(const std::string &page, std::size_t pos, const std::string &shown)
{
    for (std::size_t i = 0; i < shown.size(); ++i, ++pos) {
        if (pos >= page.size())
            return false;
        if (shown.compare(i, 3, "%20") == 0 && page[pos] == ' ')
            i += 2;
        else if (page[pos] != shown[i])
            return false;
    }
    return true;
}

bool PageShows(const std::string &page, const std::string &shown)
{
    if (shown.empty())
        return true;
    for (std::size_t pos = 0; pos < page.size(); ++pos) {
        if (ShownAt(page, pos, shown))
            return true;
    }
    return false;
}

void RequireRunOfPage(const RecordingRunControl &control, Engine engine, const std::string &page,
                      std::size_t maxResults)
{
    std::size_t results = 0;
    for (const std::string &line : control.Lines(engine)) {
        if (line.rfind(" > ", 0) != 0)
            continue;
        ++results;
        // Blanks of the keyword are shown as "%20", so the first blank ends it.
        const std::string shown = line.substr(3, line.find(' ', 3) - 3);
        Require(line.compare(3 + shown.size(), 3, " - ") == 0,
                "a result line is the keyword, its index and its page count", line);
        Require(PageShows(page, shown), "every listed keyword stands in the page", line);
    }
    Require(results <= maxResults, "no more results than passes");
    const std::vector<std::string> events = control.Events();
    Require(!events.empty() && events.back() == "finish", "the run finishes");
    const std::optional<FailureCause> error = control.RunError(engine);
    for (const std::string &event : events)
        Require(event != "error", "a hostile page is no run error",
                error ? FailureText(*error) : "no cause");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string> parts = InputParts(data, size);
    const std::string &hintsPage = parts[0];
    const std::string &searchPage = parts.size() > 1 ? parts[1] : parts[0];
    FakeSearchSites sites;
    sites.SetPage("/websearch/morehint.jsp?query=seed", hintsPage);
    sites.SetPage("/s?wd=seed", searchPage);
    LoopbackServer server(sites.Handler());
    Sites endpoints;
    endpoints.baiduHost = endpoints.indexHost = endpoints.sogouHost = server.HostPort();
    // The pages come from memory, so only a loaded machine holds an answer up: a seed's page
    // once failed this way in CI under load and passed on every replay.
    endpoints.limits.wait = std::chrono::milliseconds(10000);

    const auto control = std::make_shared<RecordingRunControl>();
    control->typedKeyword = control->encodedKeyword = "seed";
    control->lowIndexFilter = false;
    Tsogouthread(control, endpoints).Execute();
    RequireRunOfPage(*control, Engine::Sogou, hintsPage, 100);
    Tbdthread(control, endpoints).Execute();
    RequireRunOfPage(*control, Engine::Baidu, searchPage, 10);
    return 0;
}
