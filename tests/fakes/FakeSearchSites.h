#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"

// The three search sites as one scripted loopback handler. Keywords are keyed as they arrive in
// the request target, after "wd=", "word=" or "query=". Unknown keywords get a search page
// without related searches, index value 1000 and page count 57.
class FakeSearchSites
{
public:
    // The search page of `query` lists these keywords (raw, as a page shows them) as related.
    void SetRelated(const std::string &query, const std::vector<std::string> &keywords);
    // The index page of `query` shows this text in today's cell.
    void SetIndexCell(const std::string &query, const std::string &cell);
    void SetIndex(const std::string &query, int value)
    {
        SetIndexCell(query, std::to_string(value));
    }
    // The hints page of `query` holds one row per hint.
    void SetHints(const std::string &query, const std::vector<std::string> &hints);
    // Requests for exactly this target answer with this status (404 unless told).
    void FailTarget(const std::string &target, int status = 404);
    // The first request for exactly this target answers 404, later ones as scripted.
    void FailTargetOnce(const std::string &target);
    // Requests for exactly this target get no answer at all.
    void SilenceTarget(const std::string &target);
    // The search page of `query` answers 404; its page-count lookup (Referer ending in "/")
    // still succeeds.
    void FailSearchPage(const std::string &query);
    // The same for its first request only.
    void FailSearchPageOnce(const std::string &query);
    // Requests for exactly this target get this body, whatever else is scripted.
    void SetPage(const std::string &target, const std::string &body);
    // Requests for exactly this target are sent on to `location` with a 302.
    void SetRedirect(const std::string &target, const std::string &location);
    // Every answer waits this long before its first byte.
    void SetDelay(std::chrono::milliseconds delay);

    ScriptedAnswer Answer(const RecordedRequest &request);
    LoopbackServer::Handler Handler();

    static std::string SearchPage(const std::vector<std::string> &related, bool withBlock);
    static std::string IndexPage(const std::string &cell);
    static std::string HintsPage(const std::vector<std::string> &hints);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<std::string>> m_related;
    std::map<std::string, std::string> m_indexCells;
    std::map<std::string, std::vector<std::string>> m_hints;
    std::map<std::string, int> m_failing;  // target -> status
    std::set<std::string> m_failingOnce;
    std::set<std::string> m_silent;
    std::set<std::string> m_failingSearchPages;
    std::set<std::string> m_failingSearchPagesOnce;
    std::map<std::string, std::string> m_pages;
    std::map<std::string, std::string> m_redirects;
    std::chrono::milliseconds m_delay{0};
};

// The requests among `requests` that were page-count lookups (search page with "Referer: .../")
// for the keyword `query`.
int CountPageCountRequests(const std::vector<RecordedRequest> &requests, const std::string &query);
int CountIndexRequests(const std::vector<RecordedRequest> &requests, const std::string &query);
int CountSearchPageRequests(const std::vector<RecordedRequest> &requests, const std::string &query);
