/*
 * Plays the search, index and hint pages for a test from scripted tables, so a crawl can run
 * without the real sites. The setters fill the tables, the handler passes each recorded request to
 * Answer, and Answer picks one scripted fault, page or generated page for it. Setters and Answer
 * take the same mutex, so a test may change the script while requests are being served. Tables are
 * keyed by the raw target or by what follows the path prefix, with no percent-decoding, so keys
 * must be given in the encoded form the request uses. The counting functions at the end read a
 * request log instead and touch no tables.
 */
#include "FakeSearchSites.h"

#include <algorithm>

namespace {

const std::string kSearchPath = "/s?wd=";
const std::string kIndexPath = "/main/word.php?word=";
const std::string kHintsPath = "/websearch/morehint.jsp?query=";

// A text shorter than the prefix is simply unequal: compare clamps the length, and position 0 is
// valid even for an empty text.
bool StartsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Tells apart two requests that share the /s?wd= target: a Referer ending in a slash marks a
// page-count request, while another Referer, or none, marks a search page.
bool RefererEndsWithSlash(const RecordedRequest &request)
{
    const std::string referer = request.Header("Referer");
    return !referer.empty() && referer.back() == '/';
}

}  // namespace

void FakeSearchSites::SetRelated(const std::string &query, const std::vector<std::string> &keywords)
{
    std::lock_guard lock(m_mutex);
    m_related[query] = keywords;
}

void FakeSearchSites::SetIndexCell(const std::string &query, const std::string &cell)
{
    std::lock_guard lock(m_mutex);
    m_indexCells[query] = cell;
}

void FakeSearchSites::SetHints(const std::string &query, const std::vector<std::string> &hints)
{
    std::lock_guard lock(m_mutex);
    m_hints[query] = hints;
}

void FakeSearchSites::FailTarget(const std::string &target, int status)
{
    std::lock_guard lock(m_mutex);
    m_failing[target] = status;
}

void FakeSearchSites::SilenceTarget(const std::string &target)
{
    std::lock_guard lock(m_mutex);
    m_silent.insert(target);
}

// Kept in a set, so naming a target twice before it is requested still fails it once.
void FakeSearchSites::FailTargetOnce(const std::string &target)
{
    std::lock_guard lock(m_mutex);
    m_failingOnce.insert(target);
}

// Unlike FailTarget, this spares the page-count request for the same query, which has an identical
// target.
void FakeSearchSites::FailSearchPage(const std::string &query)
{
    std::lock_guard lock(m_mutex);
    m_failingSearchPages.insert(query);
}

void FakeSearchSites::FailSearchPageOnce(const std::string &query)
{
    std::lock_guard lock(m_mutex);
    m_failingSearchPagesOnce.insert(query);
}

void FakeSearchSites::SetPage(const std::string &target, const std::string &body)
{
    std::lock_guard lock(m_mutex);
    m_pages[target] = body;
}

void FakeSearchSites::SetRedirect(const std::string &target, const std::string &location)
{
    std::lock_guard lock(m_mutex);
    m_redirects[target] = location;
}

void FakeSearchSites::SetDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_delay = delay;
}

// The literal is broken before 1,057 because a hex escape swallows the hex digits after it: \xbc
// followed directly by 1 would be read as one escape.
std::string FakeSearchSites::SearchPage(const std::vector<std::string> &related, bool withBlock)
{
    // "找到相关网页约1,057篇，用时"
    std::string page = "<html><body><p>\xd5\xd2\xb5\xbd\xcf\xe0\xb9\xd8\xcd\xf8\xd2\xb3"
                       "\xd4\xbc"
                       "1,057\xc6\xaa\xa3\xac\xd3\xc3\xca\xb1"
                       "0.01s</p>\n";
    // A block with no links differs from no block: a query set to an empty list gets the first, a
    // query never set gets the second.
    if (withBlock) {
        // "相关搜索"
        page += "<table><tr><td>\xcf\xe0\xb9\xd8\xcb\xd1\xcb\xf7</td></tr>\n<tr>";
        for (const std::string &keyword : related)
            page += "<td><a href=\"/s?wd=" + keyword + "&ie=gb2312\">" + keyword + "</a></td>";
        page += "</tr>\n<tr><td>&nbsp;</td></tr></table>\n";
    }
    return page + "</body></html>";
}

std::string FakeSearchSites::IndexPage(const std::string &cell)
{
    // "今日", "1周"
    return "<table><tr><td>\xbd\xf1\xc8\xd5</td><td class=\"TdNow\">" + cell +
        "</td></tr>\n<tr><td>1\xd6\xdc</td><td>7</td></tr></table>";
}

std::string FakeSearchSites::HintsPage(const std::vector<std::string> &hints)
{
    // "被搜索次数"
    std::string page =
        "<table><tr><th>q</th><th>\xb1\xbb\xcb\xd1\xcb\xf7\xb4\xce\xca\xfd</th></tr>\n";
    for (const std::string &hint : hints)
        page += "<tr><td><a href=\"/x\" target=\"_blank\">" + hint + "</a></td><td>9</td></tr>\n";
    return page + "</table><div id=\"search-box2\"></div>";
}

// The order of the branches is the precedence: silence, lasting failure, search-page or one-time
// failure, redirect, fixed page, then generated page.
ScriptedAnswer FakeSearchSites::Answer(const RecordedRequest &request)
{
    std::lock_guard lock(m_mutex);
    const std::string &target = request.target;
    ScriptedAnswer answer;
    // The delay is only noted in the answer; waiting here would hold the mutex and block the
    // setters.
    answer.delay = m_delay;
    const bool searchPage = StartsWith(target, kSearchPath) && !RefererEndsWithSlash(request);
    const std::string query = searchPage ? target.substr(kSearchPath.size()) : std::string();
    // The erase both tests and uses up a one-time failure. It runs before the branches below, so a
    // silenced target spends it too, whereas a query in the lasting set short-circuits and leaves
    // it unspent.
    const bool failingSearchPage = searchPage &&
        (m_failingSearchPages.count(query) > 0 || m_failingSearchPagesOnce.erase(query) > 0);
    if (m_silent.count(target)) {
        answer.silent = true;
    } else if (const auto failing = m_failing.find(target); failing != m_failing.end()) {
        // Reached before m_failingOnce is looked at, so a one-time failure of the same target
        // stays pending.
        answer.bytes = HttpAnswer(failing->second, "not here");
    } else if (failingSearchPage || m_failingOnce.erase(target) > 0) {
        answer.bytes = HttpAnswer(404, "not here");
    } else if (const auto to = m_redirects.find(target); to != m_redirects.end()) {
        answer.bytes =
            "HTTP/1.1 302 Found\r\nLocation: " + to->second + "\r\nContent-Length: 0\r\n\r\n";
    } else if (const auto page = m_pages.find(target); page != m_pages.end()) {
        answer.bytes = HttpAnswer(200, page->second);
    } else if (StartsWith(target, kSearchPath)) {
        const auto found = m_related.find(target.substr(kSearchPath.size()));
        const bool withBlock = found != m_related.end();
        answer.bytes = HttpAnswer(
            200, SearchPage(withBlock ? found->second : std::vector<std::string>{}, withBlock));
    } else if (StartsWith(target, kIndexPath)) {
        // A query without a scripted cell gets 1000, so a test need only set the values it cares
        // about.
        const auto found = m_indexCells.find(target.substr(kIndexPath.size()));
        answer.bytes =
            HttpAnswer(200, IndexPage(found != m_indexCells.end() ? found->second : "1000"));
    } else if (StartsWith(target, kHintsPath)) {
        const auto found = m_hints.find(target.substr(kHintsPath.size()));
        answer.bytes = HttpAnswer(
            200, HintsPage(found != m_hints.end() ? found->second : std::vector<std::string>{}));
    } else {
        answer.bytes = HttpAnswer(404, "unknown path");
    }
    return answer;
}

// The handler keeps a bare this, so the object must outlive the server that calls it.
LoopbackServer::Handler FakeSearchSites::Handler()
{
    return [this](const RecordedRequest &request) { return Answer(request); };
}

int CountPageCountRequests(const std::vector<RecordedRequest> &requests, const std::string &query)
{
    return int(std::count_if(requests.begin(), requests.end(), [&](const RecordedRequest &r) {
        return r.target == kSearchPath + query && RefererEndsWithSlash(r);
    }));
}

int CountIndexRequests(const std::vector<RecordedRequest> &requests, const std::string &query)
{
    return int(std::count_if(requests.begin(), requests.end(), [&](const RecordedRequest &r) {
        return r.target == kIndexPath + query;
    }));
}

// Complements CountPageCountRequests: a request for this exact target is counted by one of the
// two, never both.
int CountSearchPageRequests(const std::vector<RecordedRequest> &requests, const std::string &query)
{
    return int(std::count_if(requests.begin(), requests.end(), [&](const RecordedRequest &r) {
        return r.target == kSearchPath + query && !RefererEndsWithSlash(r);
    }));
}
