/*
 * Predicts what a run lists and requests by walking the practice site's graph, then compares a
 * saved list with that prediction. ExpectRun drives one Walker whose methods append to a shared
 * ExpectedRun, so the order of calls is the order of the expected requests. The Baidu walk goes
 * depth first and is finished before the Sogou hints begin. SavedListFault splits the saved bytes
 * into lines and reports the first mismatch as text.
 */
#include "ExpectedRun.h"

#include <algorithm>

#include "crawl/KeywordForms.h"
#include "web/TextOperations.h"

namespace {

using Site = ExpectedRun::Request::Site;

constexpr std::size_t kLinksPerPage = 10;
constexpr std::size_t kHintRows = 100;

class Walker
{
public:
    Walker(const PracticeGraph &graph, int depth, bool filter, ExpectedRun &run)
        : m_graph(graph)
        , m_depth(depth)
        , m_filter(filter)
        , m_run(run)
    {
    }

    // Recurses through Keyword, which lists a keyword before its own related ones. Nothing removes
    // duplicates: a keyword reached by two paths is requested and listed twice.
    void Level(const std::string &keyword, int level)
    {
        const auto related = m_graph.Related(keyword);
        for (std::size_t i = 0; i < std::min(related.size(), kLinksPerPage); ++i)
            Keyword(related[i], level);
    }

    void Hints(const std::string &seed)
    {
        const auto hints = m_graph.Hints(seed);
        for (std::size_t i = 0; i < std::min(hints.size(), kHintRows); ++i) {
            const std::string &hint = hints[i];
            const std::string query = QueryKeyword(hint);
            // Called in a statement of its own so that the Index request is recorded before the
            // Baidu one.
            const int index = Index(query, hint);
            // An index of 300 is dropped and 301 is kept. A dropped hint costs an Index request
            // but no Baidu request.
            if (m_filter && index <= 300) {
                ++m_run.sogouUnlisted;
                continue;
            }
            m_run.sogouResults.push_back(
                ResultLine(" > ", SpacesAsPercent20(hint), index, PageCount(query, hint)));
        }
    }

    // Records the request as a side effect of the lookup, so calling it twice means two expected
    // requests. The encoded form goes into the target, while the graph is asked with the plain
    // keyword.
    int Index(const std::string &query, const std::string &keyword)
    {
        m_run.requests.push_back({Site::Index, "/main/word.php?word=" + query});
        return m_graph.IndexValue(keyword);
    }

    int PageCount(const std::string &query, const std::string &keyword)
    {
        m_run.requests.push_back({Site::Baidu, "/s?wd=" + query});
        return m_graph.PageCount(keyword);
    }

private:
    void Keyword(const std::string &keyword, int level)
    {
        const std::string query = QueryKeyword(keyword);
        const int index = Index(query, keyword);
        if (level == 3) {
            // At level 3 an index of 1 ends here without a page request, while 0 goes on and is
            // listed if the filter is off.
            if (index != 0 && index <= 1) {
                ++m_run.baiduUnlisted;
                return;
            }
            const int pages = PageCount(query, keyword);
            // Unlike at levels 1 and 2, the filter acts after the page request: an index of 200 is
            // unlisted but has still cost one.
            if (m_filter && index <= 300) {
                ++m_run.baiduUnlisted;
                return;
            }
            m_run.baiduResults.push_back(ResultLine(" >>> ", keyword, index, pages));
            return;
        }
        // Returning here also leaves out everything below this keyword, and only the keyword
        // itself is counted as unlisted.
        if (m_filter && index <= 300) {
            ++m_run.baiduUnlisted;
            return;
        }
        const int pages = PageCount(query, keyword);
        m_run.baiduResults.push_back(
            level == 1 ? ResultLine(" > ", SpacesAsPercent20(keyword), index, pages)
                       : ResultLine(" >> ", keyword, index, pages));
        // The search page is requested a second time for the related keywords. At depth 2, a level
        // 1 keyword gives one Index and two Baidu requests, a level 2 keyword one of each.
        if (m_depth > level) {
            m_run.requests.push_back({Site::Baidu, "/s?wd=" + query});
            Level(keyword, level + 1);
        }
    }

    const PracticeGraph &m_graph;
    int m_depth;
    bool m_filter;
    ExpectedRun &m_run;
};

}  // namespace

ExpectedRun ExpectRun(const PracticeGraph &graph, const std::string &seed, int depth,
                      bool lowIndexFilter)
{
    ExpectedRun run;
    Walker walker(graph, depth, lowIndexFilter, run);
    const std::string encoded = EncodeKeyword(seed);
    // "的百度指数是："
    run.seedLine = " @ " + seed + "\xb5\xc4\xb0\xd9\xb6\xc8\xd6\xb8\xca\xfd\xca\xc7\xa3\xba" +
        std::to_string(walker.Index(encoded, seed));
    // The seed's Index request was recorded while its line was built, so this one comes second.
    // The filter does not apply to the seed.
    run.requests.push_back({Site::Baidu, "/s?wd=" + encoded});
    walker.Level(seed, 1);
    run.requests.push_back({Site::Sogou, "/websearch/morehint.jsp?query=" + encoded});
    walker.Hints(seed);
    return run;
}

namespace {

// "请稍候，百度数据读取中......", "请稍候，搜狗数据读取中......"
const std::string kWaitingLines[] = {"\xc7\xeb\xc9\xd4\xba\xf2\xa3\xac\xb0\xd9\xb6\xc8\xca\xfd\xbe"
                                     "\xdd\xb6\xc1\xc8\xa1\xd6\xd0......",
                                     "\xc7\xeb\xc9\xd4\xba\xf2\xa3\xac\xcb\xd1\xb9\xb7\xca\xfd\xbe"
                                     "\xdd\xb6\xc1\xc8\xa1\xd6\xd0......"};
const std::string kStartTime = "\xbf\xaa\xca\xbc\xca\xb1\xbc\xe4\xa3\xba";  // 开始时间：
const std::string kEndTime = "\xbd\xe1\xca\xf8\xca\xb1\xbc\xe4\xa3\xba";  // 结束时间：

bool StartsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string SavedListFault(const std::string &bytes, Engine engine, const ExpectedRun &expected,
                           ListEnd end)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(bytes.substr(start, at - start));
    // After the loop, start is just past the last CR LF, so leftover bytes are an unterminated
    // line. Empty input passes here and fails the line count below.
    if (start != bytes.size())
        return "the last line has no CR LF";
    for (const std::string &line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos)
            return "a line holds a lone CR or LF";
    }
    std::vector<std::string> middle =
        engine == Engine::Baidu ? std::vector{expected.seedLine} : std::vector<std::string>{};
    const auto &results = engine == Engine::Baidu ? expected.baiduResults : expected.sogouResults;
    middle.insert(middle.end(), results.begin(), results.end());
    const std::size_t endLines = end == ListEnd::Whole ? 1 : 0;
    // With a seed line and 5 results, a whole list has exactly 9 lines and a stopped one 2 to 8.
    // The check also makes the accesses to lines[1] and middle below stay in range.
    if (end == ListEnd::Whole ? lines.size() != middle.size() + 3
                              : lines.size() < 2 || lines.size() > middle.size() + 2)
        return "holds " + std::to_string(lines.size()) + " lines where the run gives " +
            std::to_string(middle.size() + 2 + endLines);
    // The engine's numeric value picks the line, so the array must keep the order of the enum.
    if (lines.front() != kWaitingLines[std::size_t(engine)])
        return "no waiting line";
    if (!StartsWith(lines[1], kStartTime))
        return "no start-time line";
    if (StartsWith(lines.back(), kEndTime) != (end == ListEnd::Whole))
        return end == ListEnd::Whole ? "no end-time line" : "an end-time line after a stop";
    // A stopped list of 5 lines is compared with the first 3 entries of middle; a whole one is
    // compared with all of them.
    if (!std::equal(lines.begin() + 2, lines.end() - std::ptrdiff_t(endLines), middle.begin()))
        return "the seed and result lines differ from the graph's";
    return {};
}
