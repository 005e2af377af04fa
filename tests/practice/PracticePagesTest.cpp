/*
 * Builds the search, index and hints pages from a PracticeGraph and reads them back with the
 * functions of the reading namespace or by plain text search, expecting what the graph itself
 * gives. Keywords feeds the page tests by following related keywords from one seed, so that pages
 * with and without a block, row or table come up. Counters in several tests record which case a
 * keyword fell into and fail the test if a needed case was never met.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "practice-site/PracticeGraph.h"
#include "practice-site/PracticePages.h"
#include "practice/PageReading.h"

namespace {
// Keywords of every kind the graph makes, reached from one seed keyword.
std::vector<std::string> Keywords(const PracticeGraph &graph)
{
    std::vector<std::string> keywords = {"\xCA\xD6\xBB\xFA"};  // 手机
    // Walks the list while it grows, by index because push_back may move the elements. The limit
    // is looked at only between keywords, so the last one expanded can carry the list past 600.
    // Repeats are kept, and a cycle among related keywords still ends at the limit.
    for (std::size_t next = 0; next < keywords.size() && keywords.size() < 600; ++next)
        for (const std::string &found : graph.Related(keywords[next]))
            keywords.push_back(found);
    return keywords;
}
}  // namespace

TEST(PracticePages, FormatPageCount)
{
    struct Case
    {
        std::int32_t count;
        std::string text;
    };
    const std::string about = "\xD4\xBC";  // 约
    // The prefix and the commas both begin at 1000. The last entry is the largest std::int32_t.
    const Case cases[] = {
        {0, "0"},
        {57, "57"},
        {999, "999"},
        {1000, about + "1,000"},
        {12345, about + "12,345"},
        {1230000, about + "1,230,000"},
        {2147483647, about + "2,147,483,647"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatPageCount(c.count), c.text) << c.count;
}

TEST(PracticePages, SearchPageReadsBackAsTheGraphsRelatedKeywordsAndCount)
{
    const PracticeGraph graph(3);
    int withBlock = 0;
    int withoutBlock = 0;
    for (const std::string &keyword : Keywords(graph)) {
        const std::string page = SearchPage(graph, keyword);
        const std::vector<std::string> related = graph.Related(keyword);
        const auto read = reading::RelatedKeywords(page);
        // No related keywords must mean no block at all, which the reader reports as an empty
        // optional and not as an empty list.
        if (related.empty()) {
            ++withoutBlock;
            EXPECT_FALSE(read.has_value()) << "a block without links for " << keyword;
        } else {
            ++withBlock;
            ASSERT_TRUE(read.has_value()) << keyword;
            EXPECT_EQ(*read, related) << keyword;
            // The block must close after the marker, or the cut comes out empty.
            EXPECT_EQ(page.find("<tr><td>&nbsp;</td></tr></table>"),
                      page.rfind("<tr><td>&nbsp;</td></tr></table>"));
        }
        EXPECT_EQ(reading::PageCount(page), graph.PageCount(keyword)) << keyword;
    }
    // Without these two checks the loop could pass after trying only one of its branches.
    EXPECT_GT(withBlock, 0);
    EXPECT_GT(withoutBlock, 0);
}

TEST(PracticePages, CountSentenceHasTheProgramsMarkersAroundTheNumber)
{
    const PracticeGraph graph(3);
    const std::string found = "\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8\xCD\xF8\xD2\xB3";  // 找到相关网页
    const std::string took = "\xC6\xAA\xA3\xAC\xD3\xC3\xCA\xB1";  // 篇，用时
    for (const std::string &keyword : Keywords(graph)) {
        const std::string page = SearchPage(graph, keyword);
        const std::int32_t count = graph.PageCount(keyword);
        // A count of zero leaves the whole sentence out, so there is no number to look for.
        if (count == 0) {
            EXPECT_EQ(page.find(found), std::string::npos) << keyword;
            continue;
        }
        const std::string sentence = found + FormatPageCount(count) + took +
            graph.SearchSeconds(keyword) + "\xC3\xEB";  // 秒
        EXPECT_NE(page.find(sentence), std::string::npos) << keyword;
        // The first closing marker has to sit right behind the number. For a count of 57 that is
        // 12 + 2 = 14 bytes after the start of the sentence.
        EXPECT_EQ(page.find(took), page.find(found) + found.size() + FormatPageCount(count).size());
    }
}

TEST(PracticePages, IndexPageCarriesTodaysRowOrNone)
{
    const PracticeGraph graph(5);
    const std::string todayCell = "<td>\xBD\xF1\xC8\xD5</td>";  // <td>今日</td>
    // 今日</td><td class="TdNow">: 27 bytes, the cut's start marker
    const std::string todayStart = "\xBD\xF1\xC8\xD5</td><td class=\"TdNow\">";
    // 4 bytes of GBK, 5 for the closing tag and 18 for the opening tag with its class.
    ASSERT_EQ(todayStart.size(), 27U);
    int withoutRow = 0;
    for (const std::string &keyword : Keywords(graph)) {
        const std::string page = IndexPage(graph, keyword);
        const bool hasRow = graph.HasIndexRow(keyword);
        EXPECT_EQ(page.find(todayCell) != std::string::npos, hasRow) << keyword;
        EXPECT_EQ(page.find(todayStart) != std::string::npos, hasRow) << keyword;
        // Compared without the row too, so reader and graph must agree on what a missing row
        // yields.
        EXPECT_EQ(reading::IndexValue(page), graph.IndexValue(keyword)) << keyword;
        withoutRow += hasRow ? 0 : 1;
    }
    EXPECT_GT(withoutRow, 0);
}

TEST(PracticePages, HintsPageRowsReadBackAsTheGraphsHints)
{
    const PracticeGraph graph(9);
    int withTable = 0;
    int withoutTable = 0;
    for (const std::string &keyword : Keywords(graph)) {
        const std::string page = HintsPage(graph, keyword);
        const std::vector<std::string> hints = graph.Hints(keyword);
        const auto read = reading::HintKeywords(page);
        if (hints.empty()) {
            ++withoutTable;
            EXPECT_FALSE(read.has_value()) << keyword;
        } else {
            ++withTable;
            ASSERT_TRUE(read.has_value()) << keyword;
            EXPECT_EQ(*read, hints) << keyword;
        }
        const auto searchBox = page.find("<div id=\"search-box2\">");
        // find and rfind also agree when neither finds anything, so presence is settled first;
        // equal positions then mean exactly one box.
        ASSERT_NE(searchBox, std::string::npos);
        EXPECT_EQ(searchBox, page.rfind("<div id=\"search-box2\">"));
    }
    EXPECT_GT(withTable, 0);
    EXPECT_GT(withoutTable, 0);
}
