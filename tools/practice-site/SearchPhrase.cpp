/*
 * Splits a search keyword into a head word and its modifiers, and writes such a phrase back as
 * text. Read tries the vocabulary first, letting Filled search the slots on each side of a head
 * word, and falls back to stripping common words from the two ends. Reading and writing join words
 * through the same Append, so Text on a phrase from Read gives the keyword back byte for byte.
 * Phrases own their head word but only view their modifiers, which Read takes from the static word
 * lists.
 */
#include "SearchPhrase.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {
// A head word read off a keyword outside the vocabulary is at least two characters long, so
// that 二手房 stays whole rather than 二手 and 房.
constexpr std::size_t kShortestOwnHead = 4;

bool IsLatin(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The empty check must come first, as front() on an empty view is undefined and an unfilled slot
// reaches here as an empty piece.
void Append(std::string &text, std::string_view piece)
{
    if (piece.empty())
        return;
    if (!text.empty() && IsLatin(text.back()) && IsLatin(piece.front()))
        text += ' ';
    text += piece;
}

// A category's attributes followed by the goods' ones, its tails by the goods' and the common
// ones, made once.
struct CategoryChoices
{
    std::vector<std::string_view> attributes;
    std::vector<std::string_view> tails;
};

std::vector<std::string_view> Joined(std::initializer_list<std::span<const std::string_view>> lists)
{
    std::vector<std::string_view> words;
    for (const auto list : lists)
        words.insert(words.end(), list.begin(), list.end());
    return words;
}

// The index comes from pointer distance, so the argument must be an element of WordCategories()
// itself; a copy would give a meaningless index. The table is built on first use and never
// changed, so spans into it stay valid.
const CategoryChoices &ChoicesOf(const WordCategory &category)
{
    static const std::vector<CategoryChoices> choices = [] {
        std::vector<CategoryChoices> all;
        for (const WordCategory &each : WordCategories())
            all.push_back({Joined({each.attributes, GoodsAttributes()}),
                           Joined({each.tails, GoodsTails(), CommonTails()})});
        return all;
    }();
    return choices[static_cast<std::size_t>(&category - WordCategories().data())];
}

// The words of a slot with "nothing" first.
std::vector<std::string_view> OrNothing(std::span<const std::string_view> words)
{
    std::vector<std::string_view> options{std::string_view()};
    options.insert(options.end(), words.begin(), words.end());
    return options;
}
}  // namespace

SearchPhrase::SearchPhrase(const WordCategory *category, std::string_view head)
    : m_category(category)
    , m_head(head)
{
}

SearchPhrase SearchPhrase::Read(std::string_view keyword)
{
    // Each head word of the vocabulary the keyword holds, longest first, until one reads with
    // modifiers of its own category on both sides.
    struct Occurrence
    {
        const WordCategory *category;
        std::string_view product;
        std::size_t at;
    };
    std::vector<Occurrence> occurrences;
    for (const WordCategory &category : WordCategories())
        for (const std::string_view product : category.products)
            for (std::size_t at = keyword.find(product); at != std::string_view::npos;
                 at = keyword.find(product, at + 1))
                occurrences.push_back({&category, product, at});
    // The stable sort keeps vocabulary order, then position, among head words of equal length, so
    // the same keyword reads the same way each time.
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [](const Occurrence &a, const Occurrence &b) {
                         return a.product.size() > b.product.size();
                     });
    // Both lists must follow the order in which Text writes the slots, since Filled matches them
    // from left to right.
    constexpr PhraseSlot kFront[] = {PhraseSlot::Place, PhraseSlot::Brand, PhraseSlot::Attribute};
    constexpr PhraseSlot kBack[] = {PhraseSlot::Part, PhraseSlot::Tail};
    for (const Occurrence &occurrence : occurrences) {
        const SearchPhrase head(occurrence.category, occurrence.product);
        const auto front = head.Filled(
            kFront, true, keyword.substr(0, occurrence.at + occurrence.product.size()), {});
        if (!front)
            continue;
        // The head word is in both texts, so a space between it and a neighbour is checked on
        // either side. For 华为手机壳 the front reads 华为手机 and the back 手机壳, giving brand 华为 and part
        // 壳.
        if (const auto whole = front->Filled(kBack, false, keyword.substr(occurrence.at),
                                             std::string(occurrence.product)))
            return *whole;
    }

    // Outside the vocabulary: the longest place or time and tail that leave a head word.
    SearchPhrase best(nullptr, keyword);
    std::size_t bestStripped = 0;
    for (const std::string_view attribute : OrNothing(CommonAttributes()))
        for (const std::string_view tail : OrNothing(CommonTails())) {
            const std::size_t stripped = attribute.size() + tail.size();
            // Sizes are in bytes, two per Chinese character here. 北京怎么样 has 10: the place and tail
            // together (4 + 6) would leave nothing, the tail alone leaves 北京, and the place alone
            // strips less, so 北京 becomes the head word. The size test also keeps the two from
            // overlapping.
            if (stripped <= bestStripped || keyword.size() < stripped + kShortestOwnHead ||
                !keyword.starts_with(attribute) || !keyword.ends_with(tail))
                continue;
            best =
                SearchPhrase(nullptr, keyword.substr(attribute.size(), keyword.size() - stripped))
                    .With(PhraseSlot::Place, attribute)
                    .With(PhraseSlot::Tail, tail);
            bestStripped = stripped;
        }
    return best;
}

std::string SearchPhrase::Text() const
{
    std::string text;
    Append(text, Modifier(PhraseSlot::Place));
    Append(text, Modifier(PhraseSlot::Brand));
    Append(text, Modifier(PhraseSlot::Attribute));
    Append(text, m_head);
    Append(text, Modifier(PhraseSlot::Part));
    Append(text, Modifier(PhraseSlot::Tail));
    return text;
}

std::size_t SearchPhrase::ModifierCount() const
{
    return static_cast<std::size_t>(std::count_if(m_modifiers.begin(), m_modifiers.end(),
                                                  [](std::string_view m) { return !m.empty(); }));
}

std::string_view SearchPhrase::Modifier(PhraseSlot slot) const
{
    return m_modifiers[static_cast<std::size_t>(slot)];
}

std::span<const std::string_view> SearchPhrase::Choices(PhraseSlot slot) const
{
    switch (slot) {
    case PhraseSlot::Place:
        return CommonAttributes();
    case PhraseSlot::Brand:
        return m_category ? m_category->brands : std::span<const std::string_view>();
    case PhraseSlot::Attribute:
        return m_category ? std::span<const std::string_view>(ChoicesOf(*m_category).attributes)
                          : std::span<const std::string_view>();
    case PhraseSlot::Part:
        return m_category ? m_category->parts : std::span<const std::string_view>();
    case PhraseSlot::Tail:
        return m_category ? std::span<const std::string_view>(ChoicesOf(*m_category).tails)
                          : CommonTails();
    }
    return {};
}

// Neither checks the word against Choices nor copies its bytes, so the caller must keep them alive
// as long as the phrase.
SearchPhrase SearchPhrase::With(PhraseSlot slot, std::string_view modifier) const
{
    SearchPhrase phrase = *this;
    phrase.m_modifiers[static_cast<std::size_t>(slot)] = modifier;
    return phrase;
}

// Depth-first search with backtracking: each call settles one slot and passes the rest on.
// "Nothing" is tried first, so a slot stays empty if the later ones can account for the text
// without it.
std::optional<SearchPhrase> SearchPhrase::Filled(std::span<const PhraseSlot> slots, bool front,
                                                 std::string_view text,
                                                 const std::string &written) const
{
    // Only full equality counts, because the prefix test below would also accept words that leave
    // part of the text unread.
    if (slots.empty()) {
        std::string whole = written;
        if (front)
            Append(whole, m_head);
        return whole == text ? std::optional(*this) : std::nullopt;
    }
    for (const std::string_view word : OrNothing(Choices(slots.front()))) {
        std::string next = written;
        Append(next, word);
        if (!text.starts_with(next))
            continue;
        if (auto filled = With(slots.front(), word).Filled(slots.subspan(1), front, text, next))
            return filled;
    }
    return std::nullopt;
}

// Keeps the category, so the bare head word still offers the same choices.
SearchPhrase SearchPhrase::HeadAlone() const
{
    return SearchPhrase(m_category, m_head);
}

bool SearchPhrase::Fits() const
{
    if (!m_category || Modifier(PhraseSlot::Part).empty())
        return true;
    // Only the category's own tails are looked up, not the joined list from Choices, so 手机壳价格
    // fits: 价格 is a goods tail.
    const auto &own = m_category->tails;
    return std::find(own.begin(), own.end(), Modifier(PhraseSlot::Tail)) == own.end();
}
