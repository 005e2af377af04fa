#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The made-up web behind the practice site. Every answer is a pure function of the seed and the
// keyword's bytes (GBK), so a test or a benchmark can tell in advance what a run must find.
// Keywords are Chinese (2 to 6 characters), Latin words, or mixes, some with one space between
// two words; none holds "<", ">", "&", "#", "\"", "-", "%" or "+".
class PracticeGraph
{
public:
    static constexpr std::size_t kMaxRelated = 10;
    static constexpr std::size_t kMaxHints = 100;

    explicit PracticeGraph(std::uint32_t seed);

    std::uint32_t Seed() const;

    // The keywords of the search page's related-searches block, in page order: mostly ten, for
    // some keywords none (no block at all) or fewer. Distinct, and never the keyword itself.
    std::vector<std::string> Related(std::string_view keyword) const;
    // The rows of the hints page, in page order: mostly a hundred, for some none (no table) or
    // fewer. Distinct, and never the keyword itself.
    std::vector<std::string> Hints(std::string_view keyword) const;
    // The number the hints page shows beside a hint.
    std::int32_t HintSearchCount(std::string_view hint) const;

    // False for about one keyword in twenty: the index page then has no row for today.
    bool HasIndexRow(std::string_view keyword) const;
    // Today's value on the index page; without a row for today 1, the value a reader of the
    // page is left with. Spread across 300, with 0, 1, 300 and 301 all common.
    std::int32_t IndexValue(std::string_view keyword) const;

    // The search page's count: 0 (the page then has no count sentence) up to 500 million.
    std::int32_t PageCount(std::string_view keyword) const;
    // The "0.xxx" of the count sentence.
    std::string SearchSeconds(std::string_view keyword) const;

private:
    std::uint64_t Draw(std::string_view purpose, std::string_view keyword,
                       std::uint64_t index = 0) const;
    std::vector<std::string> DistinctKeywords(std::string_view purpose, std::string_view keyword,
                                              std::size_t count) const;

    std::uint32_t m_seed;
};
