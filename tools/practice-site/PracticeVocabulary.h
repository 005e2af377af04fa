#pragma once

#include <span>
#include <string_view>

// One kind of thing people search for: its head words and the modifiers that stand around
// them, brand and attribute before, part and tail (question, comparison, purchase) after.
// Places and times (北京, 最新) go in front of all of them, from the common words.
struct WordCategory
{
    std::span<const std::string_view> products;
    std::span<const std::string_view> brands;
    std::span<const std::string_view> attributes;
    std::span<const std::string_view> parts;
    std::span<const std::string_view> tails;
};

// The practice site's vocabulary, all words GBK bytes. A word stands in one list of a category
// at most, and neither a category nor the goods lists repeat a common word.
std::span<const WordCategory> WordCategories();
// The places and times (written first) and the tails that go with any head word, one of the
// vocabulary's or not.
std::span<const std::string_view> CommonAttributes();
std::span<const std::string_view> CommonTails();
// The attributes and tails of things to buy, for every head word of the vocabulary.
std::span<const std::string_view> GoodsAttributes();
std::span<const std::string_view> GoodsTails();
