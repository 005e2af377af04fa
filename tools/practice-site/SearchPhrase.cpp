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

void Append(std::string &text, std::string_view piece)
{
    if (piece.empty())
        return;
    if (!text.empty() && IsLatin(text.back()) && IsLatin(piece.front()))
        text += ' ';
    text += piece;
}

// A category's attributes and tails followed by the goods' and the common ones, made once.
struct CategoryChoices
{
    std::vector<std::string_view> attributes;
    std::vector<std::string_view> tails;
};

std::vector<std::string_view> Joined(std::span<const std::string_view> own,
                                     std::span<const std::string_view> goods,
                                     std::span<const std::string_view> common)
{
    std::vector<std::string_view> words(own.begin(), own.end());
    words.insert(words.end(), goods.begin(), goods.end());
    words.insert(words.end(), common.begin(), common.end());
    return words;
}

const CategoryChoices &ChoicesOf(const WordCategory &category)
{
    static const std::vector<CategoryChoices> choices = [] {
        std::vector<CategoryChoices> all;
        for (const WordCategory &each : WordCategories())
            all.push_back({Joined(each.attributes, GoodsAttributes(), CommonAttributes()),
                           Joined(each.tails, GoodsTails(), CommonTails())});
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
    struct Place
    {
        const WordCategory *category;
        std::string_view product;
        std::size_t at;
    };
    std::vector<Place> places;
    for (const WordCategory &category : WordCategories())
        for (const std::string_view product : category.products)
            for (std::size_t at = keyword.find(product); at != std::string_view::npos;
                 at = keyword.find(product, at + 1))
                places.push_back({&category, product, at});
    std::stable_sort(places.begin(), places.end(), [](const Place &a, const Place &b) {
        return a.product.size() > b.product.size();
    });
    for (const Place &place : places) {
        const SearchPhrase head(place.category, place.product);
        const auto front = head.Filled(PhraseSlot::Brand, PhraseSlot::Attribute,
                                       keyword.substr(0, place.at + place.product.size()));
        if (!front)
            continue;
        if (const auto whole =
                front->Filled(PhraseSlot::Part, PhraseSlot::Tail, keyword.substr(place.at)))
            return *whole;
    }

    // Outside the vocabulary: the longest common attribute and tail that leave a head word.
    SearchPhrase best(nullptr, keyword);
    std::size_t bestStripped = 0;
    for (const std::string_view attribute : OrNothing(CommonAttributes()))
        for (const std::string_view tail : OrNothing(CommonTails())) {
            const std::size_t stripped = attribute.size() + tail.size();
            if (stripped <= bestStripped || keyword.size() < stripped + kShortestOwnHead ||
                !keyword.starts_with(attribute) || !keyword.ends_with(tail))
                continue;
            best =
                SearchPhrase(nullptr, keyword.substr(attribute.size(), keyword.size() - stripped))
                    .With(PhraseSlot::Attribute, attribute)
                    .With(PhraseSlot::Tail, tail);
            bestStripped = stripped;
        }
    return best;
}

std::string SearchPhrase::Text() const
{
    std::string text;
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
    case PhraseSlot::Brand:
        return m_category ? m_category->brands : std::span<const std::string_view>();
    case PhraseSlot::Attribute:
        return m_category ? std::span<const std::string_view>(ChoicesOf(*m_category).attributes)
                          : CommonAttributes();
    case PhraseSlot::Part:
        return m_category ? m_category->parts : std::span<const std::string_view>();
    case PhraseSlot::Tail:
        return m_category ? std::span<const std::string_view>(ChoicesOf(*m_category).tails)
                          : CommonTails();
    }
    return {};
}

SearchPhrase SearchPhrase::With(PhraseSlot slot, std::string_view modifier) const
{
    SearchPhrase phrase = *this;
    phrase.m_modifiers[static_cast<std::size_t>(slot)] = modifier;
    return phrase;
}

std::optional<SearchPhrase> SearchPhrase::Filled(PhraseSlot first, PhraseSlot second,
                                                 std::string_view text) const
{
    // The head word and the two slots, written in their order, without the other slots.
    const bool inFront = first == PhraseSlot::Brand;
    for (const std::string_view one : OrNothing(Choices(first)))
        for (const std::string_view two : OrNothing(Choices(second))) {
            std::string written(inFront ? std::string_view() : std::string_view(m_head));
            Append(written, one);
            Append(written, two);
            if (inFront)
                Append(written, m_head);
            if (written == text)
                return With(first, one).With(second, two);
        }
    return std::nullopt;
}

SearchPhrase SearchPhrase::HeadAlone() const
{
    return SearchPhrase(m_category, m_head);
}

bool SearchPhrase::Fits() const
{
    if (!m_category || Modifier(PhraseSlot::Part).empty())
        return true;
    const auto &own = m_category->tails;
    return std::find(own.begin(), own.end(), Modifier(PhraseSlot::Tail)) == own.end();
}
