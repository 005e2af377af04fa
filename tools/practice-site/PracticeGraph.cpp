/*
 * Makes up keywords, counts and index values from nothing but a seed and a keyword. Each question
 * hashes the seed, a purpose label and the keyword through Draw and seeds a fresh StableRandom
 * with the result, so the answers do not depend on the order of calls and no state is kept between
 * them. Lists take their length from one label and their words from another, and DistinctKeywords
 * draws each candidate under its own index.
 */
#include "PracticeGraph.h"

#include <algorithm>
#include <array>

#include "practice-site/PracticeGbk.h"
#include "practice-site/StableHash.h"
#include "practice-site/StableRandom.h"

namespace {
// Words are picked by position, so adding, removing or moving one changes the keywords a seed
// yields. The size has to match the list: a larger one would leave empty words at the end.
constexpr std::array<std::string_view, 48> kLatinWords = {
    "iphone", "ipad", "android", "windows", "linux",  "python",  "java",  "excel",  "word", "wifi",
    "vpn",    "app",  "qq",      "mp3",     "mp4",    "dnf",     "lol",   "steam",  "nba",  "cba",
    "pdf",    "usb",  "cpu",     "gpu",     "led",    "ps5",     "xbox",  "switch", "mac",  "pro",
    "max",    "mini", "plus",    "15",      "2024",   "4k",      "5g",    "3d",     "NBA",  "CPU",
    "USB",    "PDF",  "LED",     "iOS",     "WeChat", "MacBook", "Ultra", "x64",
};

std::string ChineseCharacters(StableRandom &random, std::uint32_t count)
{
    // Each character takes two bytes, so the draw picks a character number and doubles it; an odd
    // offset would cut a character in half.
    const std::size_t characters = gbk::kCharacterPool.size() / 2;
    std::string text;
    for (std::uint32_t i = 0; i < count; ++i)
        text +=
            gbk::kCharacterPool.substr(2 * random.Below(static_cast<std::uint32_t>(characters)), 2);
    return text;
}

std::string LatinWord(StableRandom &random)
{
    return std::string(kLatinWords[random.Below(static_cast<std::uint32_t>(kLatinWords.size()))]);
}

// The mix leans Chinese, as on the real sites, with every other form common enough to show up
// in any crawl of a few dozen keywords.
std::string MakeKeyword(StableRandom &random)
{
    // The limits below are cumulative: 55% Chinese only, 12% one Latin word, 10% two, 12% Latin
    // with Chinese straight after it, and the last 11% Chinese, a space and Latin.
    const std::uint32_t kind = random.Below(100);
    if (kind < 55)
        return ChineseCharacters(random, 2 + random.Below(5));
    if (kind < 67)
        return LatinWord(random);
    if (kind < 77)
        return LatinWord(random) + ' ' + LatinWord(random);
    if (kind < 89)
        return LatinWord(random) + ChineseCharacters(random, 1 + random.Below(3));
    return ChineseCharacters(random, 2 + random.Below(2)) + ' ' + LatinWord(random);
}

// Mostly full, sometimes empty, otherwise anything in between.
std::size_t ListLength(StableRandom &random, std::size_t full, std::uint32_t fullShare,
                       std::uint32_t emptyShare)
{
    // With shares of 72 and 12, buckets 0 to 71 give a full list, 72 to 83 an empty one, and 84 to
    // 99 a length from 1 to full - 1. That last range needs a full of at least 2.
    const std::uint32_t bucket = random.Below(100);
    if (bucket < fullShare)
        return full;
    if (bucket < fullShare + emptyShare)
        return 0;
    return 1 + random.Below(static_cast<std::uint32_t>(full - 1));
}
}  // namespace

PracticeGraph::PracticeGraph(std::uint32_t seed)
    : m_seed(seed)
{
}

std::uint32_t PracticeGraph::Seed() const
{
    return m_seed;
}

std::vector<std::string> PracticeGraph::Related(std::string_view keyword) const
{
    StableRandom random(Draw("related-count", keyword));
    return DistinctKeywords("related", keyword, ListLength(random, kMaxRelated, 72, 12));
}

std::vector<std::string> PracticeGraph::Hints(std::string_view keyword) const
{
    StableRandom random(Draw("hint-count", keyword));
    return DistinctKeywords("hint", keyword, ListLength(random, kMaxHints, 75, 10));
}

// The hint alone decides the number, so a hint listed under two keywords shows the same count
// under both.
std::int32_t PracticeGraph::HintSearchCount(std::string_view hint) const
{
    StableRandom random(Draw("hint-searches", hint));
    return static_cast<std::int32_t>(random.Below(100000));
}

bool PracticeGraph::HasIndexRow(std::string_view keyword) const
{
    StableRandom random(Draw("index-row", keyword));
    return random.Below(100) >= 5;
}

std::int32_t PracticeGraph::IndexValue(std::string_view keyword) const
{
    if (!HasIndexRow(keyword))
        return 1;
    // The values around the filter's threshold of 300 are the interesting ones, so they
    // get shares of their own.
    StableRandom random(Draw("index", keyword));
    // Cumulative again: 6% get 0, 3% get 1, 5% get 300, 5% get 301, 36% lie in 2 to 299, 15% in
    // 302 to 999, 25% in 1000 to 99999 and 5% in 100000 to 1999999. The ranges leave out the
    // special values, so 300 and 301 come only from their own buckets.
    const std::uint32_t bucket = random.Below(100);
    if (bucket < 6)
        return 0;
    if (bucket < 9)
        return 1;
    if (bucket < 14)
        return 300;
    if (bucket < 19)
        return 301;
    if (bucket < 55)
        return static_cast<std::int32_t>(2 + random.Below(298));
    if (bucket < 70)
        return static_cast<std::int32_t>(302 + random.Below(698));
    if (bucket < 95)
        return static_cast<std::int32_t>(1000 + random.Below(99000));
    return static_cast<std::int32_t>(100000 + random.Below(1900000));
}

std::int32_t PracticeGraph::PageCount(std::string_view keyword) const
{
    StableRandom random(Draw("pages", keyword));
    const std::uint32_t bucket = random.Below(100);
    if (bucket < 5)
        return 0;
    if (bucket < 25)
        return static_cast<std::int32_t>(1 + random.Below(999));
    // Spread over the orders of magnitude 10^3 .. 10^8 so every comma layout appears.
    const std::uint32_t exponent = 3 + random.Below(6);
    std::uint32_t base = 1;
    for (std::uint32_t i = 0; i < exponent; ++i)
        base *= 10;
    // An exponent of 3 gives 1000 to 9999. At 8 the span shrinks to 4 * base, so the count ends at
    // 499999999 instead of 999999999.
    const std::uint32_t span = exponent == 8 ? 4 * base : 9 * base;
    return static_cast<std::int32_t>(base + random.Below(span));
}

std::string PracticeGraph::SearchSeconds(std::string_view keyword) const
{
    StableRandom random(Draw("seconds", keyword));
    const std::uint32_t thousandths = 1 + random.Below(999);
    std::string digits = std::to_string(thousandths);
    // Pads to three digits, so 7 becomes "0.007" and 45 becomes "0.045". Zero is not drawn, so
    // "0.000" cannot appear.
    return "0." + std::string(3 - digits.size(), '0') + digits;
}

std::uint64_t PracticeGraph::Draw(std::string_view purpose, std::string_view keyword,
                                  std::uint64_t index) const
{
    return StableHash().Add(m_seed).Add(purpose).Add(keyword).Add(index).Value();
}

std::vector<std::string> PracticeGraph::DistinctKeywords(std::string_view purpose,
                                                         std::string_view keyword,
                                                         std::size_t count) const
{
    std::vector<std::string> keywords;
    keywords.reserve(count);
    // Clashes are rare in a space this large; the bound only keeps a pathological seed finite.
    for (std::uint64_t attempt = 0; keywords.size() < count && attempt < 20 * count + 20;
         ++attempt) {
        // A rejected candidate uses up its index, and the next attempt draws afresh. For a count
        // of 10 the loop gives up after 220 attempts and returns the shorter list.
        StableRandom random(Draw(purpose, keyword, attempt));
        std::string candidate = MakeKeyword(random);
        if (candidate != keyword &&
            std::find(keywords.begin(), keywords.end(), candidate) == keywords.end())
            keywords.push_back(std::move(candidate));
    }
    return keywords;
}
