#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "practice-site/PracticeVocabulary.h"

// The places a modifier can take around a head word, in the order they are written:
// 广州 华为 5g 手机 壳 哪里买 is place or time, brand, attribute, head word, part, tail.
enum class PhraseSlot
{
    Place,
    Brand,
    Attribute,
    Part,
    Tail,
};

inline constexpr std::array<PhraseSlot, 5> kPhraseSlots = {PhraseSlot::Place, PhraseSlot::Brand,
                                                           PhraseSlot::Attribute, PhraseSlot::Part,
                                                           PhraseSlot::Tail};

// A keyword read as people build searches: a head word with at most one modifier in each slot.
// Written out, two Latin words that meet get a space between them (iphone pro), nothing else.
class SearchPhrase
{
public:
    // A head word of the vocabulary with modifiers of its category where the keyword reads so;
    // otherwise the keyword less a common attribute (place or time) in front and a common tail
    // behind, the rest (never a single character) its head word.
    static SearchPhrase Read(std::string_view keyword);

    std::string Text() const;
    const std::string &Head() const { return m_head; }
    bool HeadInVocabulary() const { return m_category != nullptr; }
    std::size_t ModifierCount() const;
    std::string_view Modifier(PhraseSlot slot) const;
    // The words the slot takes with this head word; empty where there are none (a head word
    // outside the vocabulary takes a place or time and a common tail only).
    std::span<const std::string_view> Choices(PhraseSlot slot) const;
    // This phrase with the slot holding `modifier` (empty: nothing).
    SearchPhrase With(PhraseSlot slot, std::string_view modifier) const;
    SearchPhrase HeadAlone() const;
    // False for a part with a question of the head word's own kind, which asks of the head word
    // rather than the part (手机壳怎么截屏); such phrases read, but people rarely type them.
    bool Fits() const;

    bool operator==(const SearchPhrase &other) const = default;

private:
    SearchPhrase(const WordCategory *category, std::string_view head);
    // This phrase with `slots` filled so that, written in their order after `written` and
    // followed by the head word (`front`) or not, they read `text`.
    std::optional<SearchPhrase> Filled(std::span<const PhraseSlot> slots, bool front,
                                       std::string_view text, const std::string &written) const;

    const WordCategory *m_category;  // null for a head word outside the vocabulary
    std::string m_head;
    std::array<std::string_view, kPhraseSlots.size()> m_modifiers{};
};
