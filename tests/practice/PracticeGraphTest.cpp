/*
 * Checks the properties of PracticeGraph's generated answers over a sample of keywords. Sample
 * walks the graph from two seeds, and the tests put its keywords back to the graph. Some checks
 * hold for each keyword, such as bounds, permitted bytes and distinct entries. Others gather sets,
 * flags or counts during the loop and judge them after it, because they concern the sample as a
 * whole.
 */
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "practice-site/PracticeGraph.h"

namespace {
const std::string kPhone = "\xCA\xD6\xBB\xFA";  // 手机

// A few thousand keywords reached from two seeds, the way a crawl meets them.
std::vector<std::string> Sample(const PracticeGraph &graph, std::size_t wanted = 3000)
{
    std::vector<std::string> keywords = {kPhone, "iphone 15"};
    std::set<std::string> seen(keywords.begin(), keywords.end());
    // A breadth-first walk: the list is also the queue, growing at the end while `next` moves
    // along it. It stops when enough keywords are known or none is left to ask about. The last
    // answer is added whole, so the result may be somewhat longer than `wanted`, or shorter if the
    // graph runs out.
    for (std::size_t next = 0; next < keywords.size() && keywords.size() < wanted; ++next) {
        std::vector<std::string> found = graph.Related(keywords[next]);
        // Hints are asked for only at positions 0, 10, 20 and so on, so most of the walk follows
        // related keywords.
        if (next % 10 == 0) {
            const std::vector<std::string> hints = graph.Hints(keywords[next]);
            found.insert(found.end(), hints.begin(), hints.end());
        }
        // insert copies the keyword into `seen`, so moving it into the list afterwards is fine; a
        // duplicate is dropped.
        for (std::string &keyword : found)
            if (seen.insert(keyword).second)
                keywords.push_back(std::move(keyword));
    }
    return keywords;
}

bool IsHighByte(char c)
{
    // char may be signed, and then a byte such as 0xCA would be negative and compare below 0x80.
    return static_cast<unsigned char>(c) >= 0x80;
}

// True when the keyword's bytes are whole GB2312 characters and printable ASCII.
bool IsCleanGbk(const std::string &keyword)
{
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        const auto byte = static_cast<unsigned char>(keyword[i]);
        // A high byte must be a lead from 0xB0 to 0xF7 with a trail of at least 0xA1 behind it; a
        // lead at the end of the text fails. The bytes CA D6 BB FA pass as two pairs.
        if (byte >= 0x80) {
            if (byte < 0xB0 || byte > 0xF7 || i + 1 >= keyword.size() ||
                static_cast<unsigned char>(keyword[i + 1]) < 0xA1)
                return false;
            // The trail was checked with its lead and must not be read as a lead itself.
            ++i;
        } else if (byte < 0x20 || byte >= 0x7F) {
            return false;
        }
    }
    return true;
}
}  // namespace

TEST(PracticeGraph, SameSeedGivesSameAnswers)
{
    const PracticeGraph first(42);
    const PracticeGraph second(42);
    // Sample has already put many questions to `first` and none to `second`, so equal answers also
    // show that they do not depend on what was asked before.
    for (const std::string &keyword : Sample(first, 300)) {
        EXPECT_EQ(first.Related(keyword), second.Related(keyword));
        EXPECT_EQ(first.Hints(keyword), second.Hints(keyword));
        EXPECT_EQ(first.HasIndexRow(keyword), second.HasIndexRow(keyword));
        EXPECT_EQ(first.IndexValue(keyword), second.IndexValue(keyword));
        EXPECT_EQ(first.PageCount(keyword), second.PageCount(keyword));
        EXPECT_EQ(first.SearchSeconds(keyword), second.SearchSeconds(keyword));
    }
}

TEST(PracticeGraph, OtherSeedGivesOtherGraph)
{
    const PracticeGraph one(1);
    const PracticeGraph two(2);
    int sameRelated = 0;
    int sameCounts = 0;
    // The keywords come from graph one alone; both graphs are then asked about the same texts.
    const std::vector<std::string> keywords = Sample(one, 50);
    for (const std::string &keyword : keywords) {
        sameRelated += one.Related(keyword) == two.Related(keyword) ? 1 : 0;
        sameCounts += one.PageCount(keyword) == two.PageCount(keyword) ? 1 : 0;
    }
    // Empty lists and zero counts may match by chance, but never for most keywords.
    EXPECT_LT(sameRelated, 20);
    EXPECT_LT(sameCounts, 10);
}

TEST(PracticeGraph, ListsAreBoundedDistinctAndNeverTheKeywordItself)
{
    const PracticeGraph graph(1);
    std::set<std::size_t> relatedSizes;
    std::set<std::size_t> hintSizes;
    for (const std::string &keyword : Sample(graph)) {
        const std::vector<std::string> related = graph.Related(keyword);
        const std::vector<std::string> hints = graph.Hints(keyword);
        relatedSizes.insert(related.size());
        hintSizes.insert(hints.size());
        ASSERT_LE(related.size(), PracticeGraph::kMaxRelated);
        ASSERT_LE(hints.size(), PracticeGraph::kMaxHints);
        for (const auto *list : {&related, &hints}) {
            // A set drops repeats, so it is smaller than the list when an entry occurs twice.
            const std::set<std::string> distinct(list->begin(), list->end());
            EXPECT_EQ(distinct.size(), list->size()) << "repeated entry for " << keyword;
            EXPECT_EQ(distinct.count(keyword), 0U) << keyword;
        }
    }
    // Full lists most often, empty ones and short ones too.
    for (const auto *sizes : {&relatedSizes, &hintSizes}) {
        EXPECT_TRUE(sizes->count(0));
        // More than three sizes means at least four: besides the empty and the full list checked
        // here, at least two lengths in between.
        EXPECT_GT(sizes->size(), 3U);
    }
    EXPECT_TRUE(relatedSizes.count(PracticeGraph::kMaxRelated));
    EXPECT_TRUE(hintSizes.count(PracticeGraph::kMaxHints));
}

TEST(PracticeGraph, KeywordsAvoidTheBytesThatWouldBreakPagesOrResultLines)
{
    const PracticeGraph graph(7);
    bool sawSpace = false;
    bool sawChinese = false;
    bool sawLatinOnly = false;
    bool sawMixed = false;
    for (const std::string &keyword : Sample(graph)) {
        ASSERT_FALSE(keyword.empty());
        // This looks at single bytes. In wider GBK a trail byte can equal an ASCII character such
        // as a backslash, but the next check demands trails of 0xA1 and above, so a hit here is a
        // real ASCII character.
        EXPECT_EQ(keyword.find_first_of("<>&#\"-%+\\\r\n\t"), std::string::npos) << keyword;
        EXPECT_TRUE(IsCleanGbk(keyword)) << keyword;
        const auto space = keyword.find(' ');
        if (space != std::string::npos) {
            sawSpace = true;
            // A space may stand only inside a keyword, and only once: not first, not last, and
            // with no second one after it.
            EXPECT_NE(space, 0U) << keyword;
            EXPECT_NE(space, keyword.size() - 1) << keyword;
            EXPECT_EQ(keyword.find(' ', space + 1), std::string::npos) << keyword;
        }
        const bool anyHigh = std::any_of(keyword.begin(), keyword.end(), IsHighByte);
        const bool allHigh = std::all_of(keyword.begin(), keyword.end(), IsHighByte);
        if (allHigh) {
            sawChinese = true;
            // Each character takes two bytes, so 4 to 12 bytes are two to six characters.
            EXPECT_GE(keyword.size(), 4U) << "fewer than two characters";
            EXPECT_LE(keyword.size(), 12U) << "more than six characters";
        }
        sawLatinOnly = sawLatinOnly || !anyHigh;
        // Mixed means some high bytes but not all, as when Latin letters or a space stand beside
        // Chinese characters.
        sawMixed = sawMixed || (anyHigh && !allHigh);
    }
    EXPECT_TRUE(sawSpace);
    EXPECT_TRUE(sawChinese);
    EXPECT_TRUE(sawLatinOnly);
    EXPECT_TRUE(sawMixed);
}

TEST(PracticeGraph, IndexValuesSpreadAcrossTheFilterThreshold)
{
    const PracticeGraph graph(1);
    std::set<std::int32_t> values;
    int below = 0;
    int above = 0;
    int withoutRow = 0;
    const std::vector<std::string> keywords = Sample(graph);
    for (const std::string &keyword : keywords) {
        const std::int32_t value = graph.IndexValue(keyword);
        ASSERT_GE(value, 0);
        // A keyword without a row must give 1, the value a reader assumes when today's row is
        // missing. It is left out of `values`, so the 1 sought below has to come from a keyword
        // that has a row.
        if (!graph.HasIndexRow(keyword)) {
            ++withoutRow;
            EXPECT_EQ(value, 1) << "a page without today's row reads as 1";
            continue;
        }
        values.insert(value);
        (value <= 300 ? below : above) += 1;
    }
    // 0 and 1 are the lowest values, and 300 and 301 lie on either side of the threshold, where
    // 300 still counts as below.
    for (const std::int32_t edge : {0, 1, 300, 301})
        EXPECT_TRUE(values.count(edge)) << edge;
    // Shares are taken of the whole sample, keywords without a row included. For 3000 keywords,
    // more than 750 must lie on each side, and between 30 and 450 must have no row.
    const auto share = [&keywords](int n) { return static_cast<double>(n) / keywords.size(); };
    EXPECT_GT(share(below), 0.25);
    EXPECT_GT(share(above), 0.25);
    EXPECT_GT(share(withoutRow), 0.01);
    EXPECT_LT(share(withoutRow), 0.15);
}

TEST(PracticeGraph, PageCountsRunFromZeroToHundredsOfMillions)
{
    const PracticeGraph graph(1);
    std::set<std::size_t> digitCounts;
    for (const std::string &keyword : Sample(graph)) {
        const std::int32_t count = graph.PageCount(keyword);
        ASSERT_GE(count, 0);
        // Below 1000000000 a count has nine digits at most, the longest length looked for after
        // the loop.
        ASSERT_LT(count, 1000000000);
        // Zero is entered as 0 digits, because its text "0" has length 1 and would pass for a
        // one-digit count.
        digitCounts.insert(count == 0 ? 0 : std::to_string(count).size());
        const std::string seconds = graph.SearchSeconds(keyword);
        // Five characters beginning with "0." leave three after the point, as in "0.123". rfind
        // with position 0 can match only at the start, so it serves as a prefix test.
        EXPECT_EQ(seconds.size(), 5U) << seconds;
        EXPECT_EQ(seconds.rfind("0.", 0), 0U) << seconds;
    }
    // Zero, and every length from one digit to nine, so every comma layout shows up.
    for (std::size_t digits = 0; digits <= 9; ++digits)
        EXPECT_TRUE(digitCounts.count(digits)) << digits << " digits";
}
