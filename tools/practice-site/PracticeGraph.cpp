#include "PracticeGraph.h"

#include <algorithm>
#include <array>
#include <optional>

#include "practice-site/PracticeGbk.h"
#include "practice-site/SearchPhrase.h"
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

std::uint64_t Power10(std::uint32_t exponent)
{
    std::uint64_t value = 1;
    for (std::uint32_t i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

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

// One step of how people narrow a search: a modifier in a slot still free, another modifier in
// a slot taken, or the head word with a modifier of its own. Unchanged when the step draws a
// word the head word already holds (二手 for 二手房) or a phrase that does not fit.
SearchPhrase Narrowed(const SearchPhrase &phrase, StableRandom &random)
{
    std::vector<PhraseSlot> free;
    std::vector<PhraseSlot> taken;
    for (const PhraseSlot slot : kPhraseSlots)
        if (!phrase.Choices(slot).empty())
            (phrase.Modifier(slot).empty() ? free : taken).push_back(slot);
    if (free.empty() && taken.empty())
        return phrase;  // a vocabulary without a single common tail
    const auto pick = [&random](const std::vector<PhraseSlot> &slots) {
        return slots[random.Below(static_cast<std::uint32_t>(slots.size()))];
    };
    const std::uint32_t step = random.Below(100);
    SearchPhrase narrowed = phrase;
    PhraseSlot slot = PhraseSlot::Tail;
    if (!free.empty() && (step < 50 || taken.empty())) {
        slot = pick(free);
    } else if (step < 85 || free.empty()) {
        slot = pick(taken);
    } else {
        narrowed = phrase.HeadAlone();
        std::vector<PhraseSlot> any = free;
        any.insert(any.end(), taken.begin(), taken.end());
        slot = pick(any);
    }
    const auto choices = phrase.Choices(slot);
    const std::string_view word = choices[random.Below(static_cast<std::uint32_t>(choices.size()))];
    narrowed = narrowed.With(slot, word);
    if (phrase.Head().find(word) != std::string::npos || !narrowed.Fits())
        return phrase;
    return narrowed;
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

PracticeGraph::PracticeGraph(std::uint32_t seed, PracticeWords words)
    : m_seed(seed)
    , m_words(words)
{
}

std::uint32_t PracticeGraph::Seed() const
{
    return m_seed;
}

std::vector<std::string> PracticeGraph::Related(std::string_view keyword) const
{
    StableRandom random(Draw("related-count", keyword));
    return DistinctKeywords("related", keyword, ListLength(random, kMaxRelated, 72, 12), 1);
}

std::vector<std::string> PracticeGraph::Hints(std::string_view keyword) const
{
    StableRandom random(Draw("hint-count", keyword));
    return DistinctKeywords("hint", keyword, ListLength(random, kMaxHints, 75, 10), 2);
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
    if (m_words == PracticeWords::Random)
        return random.Below(100) >= 5;
    // Percent without a row by modifiers: the longer the phrase, the likelier the index site
    // has nothing on it.
    constexpr std::array<std::uint32_t, kPhraseSlots.size() + 1> kKnownHead = {0,  5,  20,
                                                                               40, 60, 70};
    constexpr std::array<std::uint32_t, kPhraseSlots.size() + 1> kOwnHead = {10, 15, 30,
                                                                             50, 70, 80};
    const SearchPhrase phrase = SearchPhrase::Read(keyword);
    const auto &shares = phrase.HeadInVocabulary() ? kKnownHead : kOwnHead;
    return random.Below(100) >= shares[phrase.ModifierCount()];
}

std::int32_t PracticeGraph::IndexValue(std::string_view keyword) const
{
    if (!HasIndexRow(keyword))
        return 1;
    if (m_words == PracticeWords::Phrases) {
        // A vocabulary's head word has a value of 10 thousand to a million, another one of a
        // thousand to 100 thousand, so that a few modifiers still leave it above 300.
        const SearchPhrase phrase = SearchPhrase::Read(keyword);
        StableRandom random(Draw("head-index", phrase.Head()));
        const std::uint32_t exponent = (phrase.HeadInVocabulary() ? 4 : 3) + random.Below(2);
        std::uint64_t value = (10 + random.Below(90)) * Power10(exponent) / 10;
        value = CutByModifiers("index-share", phrase, value, 2, 60);
        return static_cast<std::int32_t>(value);
    }
    // The values around the filter's threshold of 300 are the interesting ones, so they
    // get shares of their own.
    StableRandom random(Draw("index", keyword));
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
    if (m_words == PracticeWords::Phrases) {
        // A head word has 1 to 50 million pages, or 10 to 500 million in the vocabulary; some
        // long phrases find nothing.
        const SearchPhrase phrase = SearchPhrase::Read(keyword);
        if (phrase.ModifierCount() >= 3 && random.Below(100) < 5)
            return 0;
        StableRandom head(Draw("head-pages", phrase.Head()));
        const std::uint32_t exponent = (phrase.HeadInVocabulary() ? 7 : 6) + head.Below(2);
        const std::uint64_t pages = (10 + head.Below(40)) * Power10(exponent) / 10;
        return static_cast<std::int32_t>(
            std::max<std::uint64_t>(1, CutByModifiers("pages-share", phrase, pages, 5, 70)));
    }
    const std::uint32_t bucket = random.Below(100);
    if (bucket < 5)
        return 0;
    if (bucket < 25)
        return static_cast<std::int32_t>(1 + random.Below(999));
    // Spread over the orders of magnitude 10^3 .. 10^8 so every comma layout appears.
    const std::uint32_t exponent = 3 + random.Below(6);
    const auto base = static_cast<std::uint32_t>(Power10(exponent));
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

std::uint64_t PracticeGraph::CutByModifiers(std::string_view purpose, const SearchPhrase &phrase,
                                            std::uint64_t value, std::uint32_t lowPercent,
                                            std::uint32_t highPercent) const
{
    for (const PhraseSlot slot : kPhraseSlots) {
        const std::string_view modifier = phrase.Modifier(slot);
        if (modifier.empty())
            continue;
        StableRandom random(Draw(purpose, phrase.Head(), StableHash().Add(modifier).Value()));
        value = value * (lowPercent + random.Below(highPercent - lowPercent + 1)) / 100;
    }
    return value;
}

std::uint64_t PracticeGraph::Draw(std::string_view purpose, std::string_view keyword,
                                  std::uint64_t index) const
{
    return StableHash().Add(m_seed).Add(purpose).Add(keyword).Add(index).Value();
}

std::vector<std::string> PracticeGraph::DistinctKeywords(std::string_view purpose,
                                                         std::string_view keyword,
                                                         std::size_t count,
                                                         std::uint32_t steps) const
{
    std::optional<SearchPhrase> phrase;
    std::size_t longest = 0;
    if (m_words == PracticeWords::Phrases) {
        phrase = SearchPhrase::Read(keyword);
        longest = std::max(kLongestPhrase, phrase->Head().size() + 12);
    }
    std::vector<std::string> keywords;
    keywords.reserve(count);
    // Random words rarely clash in a space this large, and a phrase has dozens of neighbours at
    // the least; the bound keeps a small vocabulary or a pathological seed finite.
    for (std::uint64_t attempt = 0; keywords.size() < count && attempt < 20 * count + 20;
         ++attempt) {
        StableRandom random(Draw(purpose, keyword, attempt));
        std::string candidate;
        if (phrase) {
            SearchPhrase narrowed = Narrowed(*phrase, random);
            if (steps > 1 && random.Below(steps) > 0)
                narrowed = Narrowed(narrowed, random);
            candidate = narrowed.Text();
            if (candidate.size() > longest)
                continue;
        } else {
            candidate = MakeKeyword(random);
        }
        if (candidate != keyword &&
            std::find(keywords.begin(), keywords.end(), candidate) == keywords.end())
            keywords.push_back(std::move(candidate));
    }
    return keywords;
}
