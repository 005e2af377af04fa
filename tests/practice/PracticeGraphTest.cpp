/*
 * Walks the practice sites' keyword graph from a few seed words and checks the answers it gives.
 * Two walkers feed the tests: Sample() gathers distinct keywords breadth first, for rules about
 * single keywords, and Crawl() keeps the parent and level of each find, for rules about how a
 * phrase grows. Keywords are GBK bytes throughout, so literals typed as UTF-8 go through Gbk()
 * before they reach the graph. The graphs are built with fixed seeds, so a limit on a share or a
 * count gives the same verdict on each run.
 */
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crawl/GbkText.h"
#include "practice-site/PracticeGraph.h"
#include "practice-site/SearchPhrase.h"

namespace {
// Two characters of two bytes each, as GBK and not as UTF-8; written as escapes, the bytes do not
// depend on the encoding of the source.
const std::string kPhone = "\xCA\xD6\xBB\xFA";  // 手机

constexpr PracticeWords kBothKinds[] = {PracticeWords::Phrases, PracticeWords::Random};

std::string KindName(PracticeWords words)
{
    return words == PracticeWords::Phrases ? "phrases" : "random words";
}

// A few thousand keywords reached from two seeds, the way a crawl meets them.
std::vector<std::string> Sample(const PracticeGraph &graph, std::size_t wanted = 3000)
{
    // The seeds belong to the sample, so the callers' checks run on them too: one is all high
    // bytes, the other Latin with a space.
    std::vector<std::string> keywords = {kPhone, "iphone 15"};
    std::set<std::string> seen(keywords.begin(), keywords.end());
    // Goes by index because push_back may move the vector's storage. The wanted size is looked at
    // between pages only: with 49 of 50 held, a page that brings ten new keywords leaves 59. The
    // walk also ends when no page brings anything new.
    for (std::size_t next = 0; next < keywords.size() && keywords.size() < wanted; ++next) {
        std::vector<std::string> found = graph.Related(keywords[next]);
        // Positions 0, 10, 20 and so on add their hints too, so keywords from both kinds of list
        // enter the sample, beginning with those of kPhone.
        if (next % 10 == 0) {
            const std::vector<std::string> hints = graph.Hints(keywords[next]);
            found.insert(found.end(), hints.begin(), hints.end());
        }
        // The set takes its own copy before the string is moved into the vector. Without the set,
        // keywords that lead back to each other would be walked again and again.
        for (std::string &keyword : found)
            if (seen.insert(keyword).second)
                keywords.push_back(std::move(keyword));
    }
    return keywords;
}

// The cast matters where char is signed: there 0xCA is a negative number and would compare as
// below 0x80.
bool IsHighByte(char c)
{
    return static_cast<unsigned char>(c) >= 0x80;
}

// True when the keyword's bytes are whole GB2312 characters and printable ASCII, and read as
// GBK and written back they are the same bytes.
bool IsCleanGbk(const std::string &keyword)
{
    // The loop below judges bytes by their ranges only; this round trip asks whether the text
    // survives conversion in both directions.
    if (ToGbk(FromGbk(keyword)) != keyword)
        return false;
    // Takes one character at a time. For CA D6 BB FA it reads CA as a lead byte with D6 behind it,
    // then BB with FA behind it.
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        const auto byte = static_cast<unsigned char>(keyword[i]);
        if (byte >= 0x80) {
            // The test for a following byte stands before that byte is read, so a text that ends
            // in half a character is refused here.
            if (byte < 0xB0 || byte > 0xF7 || i + 1 >= keyword.size() ||
                static_cast<unsigned char>(keyword[i + 1]) < 0xA1)
                return false;
            // Steps over the trail byte. Otherwise the FA that ends kPhone would be taken for a
            // lead byte above 0xF7 and the keyword refused.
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
    // The sample comes from the first graph alone, so the second is asked about keywords it has
    // not walked to itself. Equal answers mean they depend on seed, kind and keyword, not on the
    // calls made before.
    for (const PracticeWords words : kBothKinds) {
        SCOPED_TRACE(KindName(words));
        const PracticeGraph first(42, words);
        const PracticeGraph second(42, words);
        for (const std::string &keyword : Sample(first, 300)) {
            EXPECT_EQ(first.Related(keyword), second.Related(keyword));
            EXPECT_EQ(first.Hints(keyword), second.Hints(keyword));
            EXPECT_EQ(first.HasIndexRow(keyword), second.HasIndexRow(keyword));
            EXPECT_EQ(first.IndexValue(keyword), second.IndexValue(keyword));
            EXPECT_EQ(first.PageCount(keyword), second.PageCount(keyword));
            EXPECT_EQ(first.SearchSeconds(keyword), second.SearchSeconds(keyword));
        }
    }
}

// The graph is the same on every machine and in every build: these answers are written down
// once, so a hash or a distribution that differs between platforms shows here.
TEST(PracticeGraph, AnswersAreTheSameOnEveryMachine)
{
    const PracticeGraph phrases(7);
    // 手机是什么, 三星手机, 手机怎么恢复出厂设置
    const std::vector<std::string> firstRelated = {
        "\xCA\xD6\xBB\xFA\xCA\xC7\xCA\xB2\xC3\xB4", "\xC8\xFD\xD0\xC7\xCA\xD6\xBB\xFA",
        "\xCA\xD6\xBB\xFA\xD4\xF5\xC3\xB4\xBB\xD6\xB8\xB4\xB3\xF6\xB3\xA7\xC9\xE8\xD6\xC3"};
    const std::vector<std::string> related = phrases.Related(kPhone);
    // Has to stop the test on a short list, because begin() + 3 below would run past its end.
    ASSERT_GE(related.size(), firstRelated.size());
    EXPECT_EQ(std::vector<std::string>(related.begin(), related.begin() + 3), firstRelated);
    // A deliberate change to how the graph picks words or numbers changes these values as well;
    // they then have to be written down anew.
    EXPECT_EQ(phrases.IndexValue(kPhone), 13000);
    EXPECT_EQ(phrases.PageCount(kPhone), 39000000);

    const PracticeGraph random(7, PracticeWords::Random);
    EXPECT_EQ(random.Related(kPhone).front(),
              "\xB5\xAB\xD3\xEB\xB5\xD8\xB7\xBD\xB4\xFA\xB5\xC8");  // 但与地方代等
    EXPECT_EQ(random.IndexValue(kPhone), 960247);
}

TEST(PracticeGraph, OtherSeedGivesOtherGraph)
{
    for (const PracticeWords words : kBothKinds) {
        SCOPED_TRACE(KindName(words));
        const PracticeGraph one(1, words);
        const PracticeGraph two(2, words);
        int sameRelated = 0;
        int sameCounts = 0;
        // The keywords come from the first graph, and the second is asked about the same texts; a
        // graph answers for keywords it did not produce. The sample can exceed 50 by far, since
        // the first page adds its related searches and hints together, while the limits below stay
        // plain counts.
        const std::vector<std::string> keywords = Sample(one, 50);
        for (const std::string &keyword : keywords) {
            sameRelated += one.Related(keyword) == two.Related(keyword) ? 1 : 0;
            sameCounts += one.PageCount(keyword) == two.PageCount(keyword) ? 1 : 0;
        }
        // Empty lists and zero counts may match by chance, but never for most keywords.
        EXPECT_LT(sameRelated, 20);
        EXPECT_LT(sameCounts, 10);
    }
}

TEST(PracticeGraph, ListsAreBoundedDistinctAndNeverTheKeywordItself)
{
    for (const PracticeWords words : kBothKinds) {
        SCOPED_TRACE(KindName(words));
        const PracticeGraph graph(1, words);
        // The sizes are gathered over the whole sample and judged after the loop, since a single
        // keyword can show only one size of each list.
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
                // A set drops repeats, so it is as large as the list only when the entries all
                // differ.
                const std::set<std::string> distinct(list->begin(), list->end());
                EXPECT_EQ(distinct.size(), list->size()) << "repeated entry for " << keyword;
                EXPECT_EQ(distinct.count(keyword), 0U) << keyword;
            }
        }
        // Full lists most often, empty ones and short ones too.
        for (const auto *sizes : {&relatedSizes, &hintSizes}) {
            EXPECT_TRUE(sizes->count(0));
            // At least four sizes: with the empty and the full list required as well, two or more
            // lie in between.
            EXPECT_GT(sizes->size(), 3U);
        }
        EXPECT_TRUE(relatedSizes.count(PracticeGraph::kMaxRelated));
        EXPECT_TRUE(hintSizes.count(PracticeGraph::kMaxHints));
    }
}

TEST(PracticeGraph, KeywordsAvoidTheBytesThatWouldBreakPagesOrResultLines)
{
    for (const PracticeWords words : kBothKinds) {
        SCOPED_TRACE(KindName(words));
        const PracticeGraph graph(7, words);
        bool sawSpace = false;
        bool sawChinese = false;
        bool sawLatinOnly = false;
        bool sawMixed = false;
        for (const std::string &keyword : Sample(graph)) {
            // Comes first because an empty keyword would pass IsCleanGbk(), and all_of over no
            // bytes is true, so it would count as Chinese.
            ASSERT_FALSE(keyword.empty());
            // A plain byte search would be misleading for GBK at large, where a trail byte can be
            // 0x5C, the backslash. IsCleanGbk() asks for trail bytes from 0xA1 up, so there an
            // ASCII byte is a character of its own.
            EXPECT_EQ(keyword.find_first_of("<>&#\"-%+\\\r\n\t"), std::string::npos) << keyword;
            EXPECT_TRUE(IsCleanGbk(keyword)) << keyword;
            // Nothing a reader of the pages looks for: 相关搜索, 找到相关网页, 今日, 被搜索次数.
            for (const std::string_view marker :
                 {"\xCF\xE0\xB9\xD8\xCB\xD1\xCB\xF7",
                  "\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8\xCD\xF8\xD2\xB3", "\xBD\xF1\xC8\xD5",
                  "\xB1\xBB\xCB\xD1\xCB\xF7\xB4\xCE\xCA\xFD"})
                EXPECT_EQ(keyword.find(marker), std::string::npos) << keyword;
            // At most one space, and not at either end: the search for a second one starts right
            // behind the first.
            const auto space = keyword.find(' ');
            if (space != std::string::npos) {
                sawSpace = true;
                EXPECT_NE(space, 0U) << keyword;
                EXPECT_NE(space, keyword.size() - 1) << keyword;
                EXPECT_EQ(keyword.find(' ', space + 1), std::string::npos) << keyword;
            }
            const bool anyHigh = std::any_of(keyword.begin(), keyword.end(), IsHighByte);
            const bool allHigh = std::all_of(keyword.begin(), keyword.end(), IsHighByte);
            if (allHigh && words == PracticeWords::Random) {
                // Sizes are in bytes, two to a character, so 4 to 12 bytes are two to six
                // characters. The seed kPhone sits on the lower limit.
                EXPECT_GE(keyword.size(), 4U) << "fewer than two characters";
                EXPECT_LE(keyword.size(), 12U) << "more than six characters";
            }
            // A space is a low byte: "iphone 15" counts as Latin only, and Chinese words joined by
            // a space count as mixed.
            sawChinese = sawChinese || allHigh;
            sawLatinOnly = sawLatinOnly || !anyHigh;
            sawMixed = sawMixed || (anyHigh && !allHigh);
        }
        EXPECT_TRUE(sawSpace);
        EXPECT_TRUE(sawChinese);
        EXPECT_TRUE(sawLatinOnly);
        EXPECT_TRUE(sawMixed);
    }
}

TEST(PracticeGraph, RandomIndexValuesSpreadAcrossTheFilterThreshold)
{
    const PracticeGraph graph(1, PracticeWords::Random);
    std::set<std::int32_t> values;
    int below = 0;
    int above = 0;
    int withoutRow = 0;
    const std::vector<std::string> keywords = Sample(graph);
    for (const std::string &keyword : keywords) {
        const std::int32_t value = graph.IndexValue(keyword);
        ASSERT_GE(value, 0);
        // Keywords without a row leave the loop here, so the 1 they read as can't stand in for a
        // real index value of 1 in the edge check below.
        if (!graph.HasIndexRow(keyword)) {
            ++withoutRow;
            EXPECT_EQ(value, 1) << "a page without today's row reads as 1";
            continue;
        }
        values.insert(value);
        (value <= 300 ? below : above) += 1;
    }
    // 300 is the last value counted as below and 301 the first above; 0 and 1 are the lowest
    // values a row can give, and 1 is also what a missing row reads as.
    for (const std::int32_t edge : {0, 1, 300, 301})
        EXPECT_TRUE(values.count(edge)) << edge;
    // Shares are of the whole sample, so below, above and without a row add up to 1. For 3000
    // keywords, the last limits allow more than 30 and fewer than 450 without a row.
    const auto share = [&keywords](int n) { return static_cast<double>(n) / keywords.size(); };
    EXPECT_GT(share(below), 0.25);
    EXPECT_GT(share(above), 0.25);
    EXPECT_GT(share(withoutRow), 0.01);
    EXPECT_LT(share(withoutRow), 0.15);
}

TEST(PracticeGraph, RandomPageCountsRunFromZeroToHundredsOfMillions)
{
    const PracticeGraph graph(1, PracticeWords::Random);
    std::set<std::size_t> digitCounts;
    for (const std::string &keyword : Sample(graph)) {
        const std::int32_t count = graph.PageCount(keyword);
        ASSERT_GE(count, 0);
        ASSERT_LT(count, 1000000000);
        // Zero is filed under length 0, because its text "0" has one digit and would hide whether
        // counts from 1 to 9 turn up.
        digitCounts.insert(count == 0 ? 0 : std::to_string(count).size());
        const std::string seconds = graph.SearchSeconds(keyword);
        // Five characters beginning with "0." leave three decimals, as in 0.123.
        EXPECT_EQ(seconds.size(), 5U) << seconds;
        EXPECT_EQ(seconds.rfind("0.", 0), 0U) << seconds;
    }
    // Zero, and every length from one digit to nine, so every comma layout shows up.
    for (std::size_t digits = 0; digits <= 9; ++digits)
        EXPECT_TRUE(digitCounts.count(digits)) << digits << " digits";
}

namespace {
// Turns a literal from this source into the bytes the graph works with. value() throws for text
// that GBK can't hold, so such a literal ends the test.
std::string Gbk(const char *utf8)
{
    return ToGbk(QString::fromUtf8(utf8)).value();
}

// One find of Crawl(): a keyword with the page it stood on. Level 1 is found on the seed's own
// page.
struct Found
{
    std::string parent;
    std::string keyword;
    int level;
};

// The related searches a crawl meets, as the program walks them: each page's first ten, down to
// `depth` levels, the first `perPage` of each page followed further.
std::vector<Found> Crawl(const PracticeGraph &graph, const std::string &seed, int depth,
                         std::size_t perPage = PracticeGraph::kMaxRelated)
{
    std::vector<Found> found;
    // The seed is level 0 and only a parent: it is not part of the result.
    std::vector<Found> level = {{std::string(), seed, 0}};
    // Goes level by level and, unlike Sample(), keeps repeats, because a keyword met on two pages
    // has two parents to be compared with. The work grows as perPage to the power of depth: 10
    // over three levels gives up to 1110 finds, 3 over six levels up to 1092.
    for (int n = 1; n <= depth; ++n) {
        std::vector<Found> next;
        for (const Found &parent : level) {
            const std::vector<std::string> related = graph.Related(parent.keyword);
            for (std::size_t i = 0; i < related.size() && i < perPage; ++i)
                next.push_back({parent.keyword, related[i], n});
        }
        // Copies the finds before the next line moves them away to become the parents of the next
        // level.
        found.insert(found.end(), next.begin(), next.end());
        level = std::move(next);
    }
    return found;
}

// Head words of the vocabulary, and seeds outside it (one with a space), as a user types them.
const char *const kSeeds[] = {"手机", "笔记本电脑", "iphone", "羽绒服", "考研", "iphone 15"};
}  // namespace

// Every related search holds its parent's head word, many hold the parent whole with a word more,
// and three levels down they still extend their parent or swap one of its words.
TEST(PracticeGraph, RelatedSearchesGrowTheirParentOrItsHeadWord)
{
    const PracticeGraph graph(7);
    for (const char *seedText : kSeeds) {
        SCOPED_TRACE(seedText);
        const std::string seed = Gbk(seedText);
        // Indexed by level; Crawl() gives levels 1 to 3 here, so slot 0 stays unused.
        int extended[4] = {};
        int others[4] = {};
        for (const Found &found : Crawl(graph, seed, 3)) {
            EXPECT_NE(found.keyword.find(seed), std::string::npos)
                << found.keyword << " below " << found.parent;
            EXPECT_TRUE(SearchPhrase::Read(found.keyword).Fits()) << found.keyword;
            // Extending means holding the parent whole and being longer; a phrase with one of its
            // parent's words swapped lands in the others.
            const bool extends = found.keyword.size() > found.parent.size() &&
                found.keyword.find(found.parent) != std::string::npos;
            (extends ? extended : others)[found.level] += 1;
        }
        for (int level = 1; level <= 3; ++level) {
            EXPECT_GT(extended[level], 0) << "level " << level;
            // On level 1 the parent is the seed itself, which the keyword has to contain, so
            // phrases that do not extend their parent are asked for from level 2 on.
            if (level > 1) {
                EXPECT_GT(others[level], 0) << "level " << level;
            }
        }
        for (const std::string &hint : graph.Hints(seed))
            EXPECT_NE(hint.find(seed), std::string::npos) << hint;
    }
}

TEST(PracticeGraph, PhrasesStayAsLongAsPeopleType)
{
    const PracticeGraph graph(3);
    for (const char *seedText : kSeeds) {
        const std::string seed = Gbk(seedText);
        for (const Found &found : Crawl(graph, seed, 6, 3))
            EXPECT_LE(found.keyword.size(), PracticeGraph::kLongestPhrase) << found.keyword;
    }
    // A long seed of its own grows by a few words at the most.
    const std::string longSeed = Gbk("中华人民共和国成立多少年");
    for (const Found &found : Crawl(graph, longSeed, 6, 3)) {
        // Measured against the seed, not the parent, so the allowance covers all six levels
        // together: the seed has 12 characters, 24 bytes, and a phrase may reach 36.
        EXPECT_LE(found.keyword.size(), longSeed.size() + 12) << found.keyword;
        EXPECT_NE(found.keyword.find(longSeed), std::string::npos) << found.keyword;
    }
}

// A head word has the most searches and pages; each word more cuts them, and the longer a phrase,
// the likelier the index site has no data on it.
TEST(PracticeGraph, PhraseIndexValuesFallAsTheyGrow)
{
    const PracticeGraph graph(11);
    int rows[4] = {};
    int keywords[4] = {};
    for (const char *seedText : kSeeds) {
        const std::string seed = Gbk(seedText);
        for (const Found &found : Crawl(graph, seed, 3)) {
            keywords[found.level] += 1;
            rows[found.level] += graph.HasIndexRow(found.keyword) ? 1 : 0;
            const std::int32_t pages = graph.PageCount(found.keyword);
            EXPECT_GE(pages, 0);
            EXPECT_LT(pages, 500000001);
            const bool extends = found.keyword.size() > found.parent.size() &&
                found.keyword.find(found.parent) != std::string::npos;
            // A phrase with a swapped word may well be searched more than its parent, so the
            // falling values are asked only of phrases that extend it.
            if (!extends)
                continue;
            // Both need a row: a missing one reads as 1, and a parent at 1 would fail against a
            // child with any higher value.
            if (graph.HasIndexRow(found.keyword) && graph.HasIndexRow(found.parent)) {
                EXPECT_LE(graph.IndexValue(found.keyword), graph.IndexValue(found.parent))
                    << found.keyword << " below " << found.parent;
            }
            if (pages > 0) {
                EXPECT_LE(pages, graph.PageCount(found.parent)) << found.keyword;
            }
        }
    }
    for (const char *head : {"手机", "笔记本电脑", "iphone", "羽绒服"}) {
        EXPECT_TRUE(graph.HasIndexRow(Gbk(head))) << head;
        EXPECT_GE(graph.IndexValue(Gbk(head)), 1000) << head;
    }
    const auto withoutRow = [&](int level) {
        // The cast keeps the fraction: 3 rows among 4 keywords give 0.25, where whole numbers
        // would give 1. A level without keywords gives NaN, which fails the comparisons below.
        return 1.0 - static_cast<double>(rows[level]) / keywords[level];
    };
    EXPECT_LT(withoutRow(1), withoutRow(3));
    EXPECT_GT(withoutRow(3), 0.1);
    EXPECT_LT(withoutRow(3), 0.6);
}
