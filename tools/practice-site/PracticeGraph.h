#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SearchPhrase;

// How the practice graph makes its keywords.
enum class PracticeWords
{
    // As people search: a keyword's related searches and hints are it, or its head word, with a
    // modifier of the vocabulary more or another (手机 -> 手机壳, 华为手机, 二手手机哪里买);
    // index values and page counts fall with each modifier.
    Phrases,
    // Chinese (2 to 6 characters from a pool), Latin words, or mixes, some with one space
    // between two words, related to nothing; index values crowd around the filter's 300.
    Random,
};

// The made-up web behind the practice site. Every answer is a pure function of the seed, the
// kind of words and the keyword's bytes (GBK), so a test or a benchmark can tell in advance what
// a run must find. No keyword holds "<", ">", "&", "#", "\"", "-", "%" or "+", or more than one
// space.
class PracticeGraph
{
public:
    static constexpr std::size_t kMaxRelated = 10;
    static constexpr std::size_t kMaxHints = 100;
    // A phrase grows to at most this many bytes, or its head word's and twelve more.
    static constexpr std::size_t kLongestPhrase = 28;

    explicit PracticeGraph(std::uint32_t seed, PracticeWords words = PracticeWords::Phrases);

    std::uint32_t Seed() const;

    // The keywords of the search page's related-searches block, in page order: mostly ten, for
    // some keywords none (no block at all) or fewer. Distinct, and never the keyword itself.
    std::vector<std::string> Related(std::string_view keyword) const;
    // The rows of the hints page, in page order: mostly a hundred, for some none (no table) or
    // fewer. Distinct, and never the keyword itself.
    std::vector<std::string> Hints(std::string_view keyword) const;
    // The number the hints page shows beside a hint.
    std::int32_t HintSearchCount(std::string_view hint) const;

    // False for some keywords (random words: one in twenty; phrases: more of the longer ones,
    // never a vocabulary's head word alone): the index page then has no row for today.
    bool HasIndexRow(std::string_view keyword) const;
    // Today's value on the index page; without a row for today 1, the value a reader of the
    // page is left with. Random words: spread across 300, with 0, 1, 300 and 301 all common.
    // Phrases: a head word's value, cut by each modifier to a share drawn for that head word
    // and modifier, so a phrase never has more than itself less a modifier.
    std::int32_t IndexValue(std::string_view keyword) const;

    // The search page's count: 0 (the page then has no count sentence) up to 500 million, for
    // phrases falling with each modifier as the index value does.
    std::int32_t PageCount(std::string_view keyword) const;
    // The "0.xxx" of the count sentence.
    std::string SearchSeconds(std::string_view keyword) const;

private:
    std::uint64_t Draw(std::string_view purpose, std::string_view keyword,
                       std::uint64_t index = 0) const;
    // `steps` is how many narrowings of a phrase one entry may be (1 or 2); random words ignore it.
    std::vector<std::string> DistinctKeywords(std::string_view purpose, std::string_view keyword,
                                              std::size_t count, std::uint32_t steps) const;
    // A head word's figure cut by each of the phrase's modifiers to a percentage in
    // [lowPercent, highPercent] drawn for that head word and modifier.
    std::uint64_t CutByModifiers(std::string_view purpose, const SearchPhrase &phrase,
                                 std::uint64_t value, std::uint32_t lowPercent,
                                 std::uint32_t highPercent) const;

    std::uint32_t m_seed;
    PracticeWords m_words;
};
