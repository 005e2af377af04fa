/*
 * Checks how SearchPhrase splits a GBK keyword into a head word and its modifiers, and that
 * putting the pieces together again gives the same phrase. Literals are written in UTF-8 and pass
 * through Gbk() first, since the phrases work on GBK bytes. One test uses a table of hand-picked
 * keywords; the others walk the whole vocabulary, so words added to it are covered without changes
 * here.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crawl/GbkText.h"
#include "practice-site/SearchPhrase.h"

namespace {
// value() throws on an empty result, so a literal that GBK cannot express fails the test instead
// of being compared.
std::string Gbk(const char *utf8)
{
    return ToGbk(QString::fromUtf8(utf8)).value();
}

// The four general lists, then five lists for each category. The spans only point at the
// vocabulary's words and copy none of them.
std::vector<std::span<const std::string_view>> AllWordLists()
{
    std::vector<std::span<const std::string_view>> lists = {CommonAttributes(), CommonTails(),
                                                            GoodsAttributes(), GoodsTails()};
    for (const WordCategory &category : WordCategories())
        for (const auto list : {category.products, category.brands, category.attributes,
                                category.parts, category.tails})
            lists.push_back(list);
    return lists;
}
}  // namespace

TEST(SearchPhrase, EveryWordIsCleanGbkWithoutBytesThePagesTreatSpecially)
{
    for (const auto list : AllWordLists())
        for (const std::string_view word : list) {
            const std::string bytes(word);
            ASSERT_FALSE(bytes.empty());
            EXPECT_EQ(ToGbk(FromGbk(bytes)), bytes) << bytes;
            // The search goes byte by byte, so it also rejects a two-byte character whose second
            // byte is one of these, such as 0x5C, the backslash.
            EXPECT_EQ(bytes.find_first_of(" <>&#\"-%+\\\r\n\t"), std::string::npos) << bytes;
        }
}

TEST(SearchPhrase, KeywordsReadAsHeadWordAndModifiers)
{
    const struct
    {
        // The slots stand in the order of the text, with the head between attribute and part:
        // "华为5g手机壳哪里买" gives 华为, 5g, the head 手机, then 壳 and 哪里买. An empty string means the slot
        // is unused.
        const char *keyword;
        const char *head;
        bool inVocabulary;
        const char *place, *brand, *attribute, *part, *tail;
    } cases[] = {
        {"手机", "手机", true, "", "", "", "", ""},
        {"广州华硕游戏笔记本电脑", "笔记本电脑", true, "广州", "华硕", "游戏", "", ""},
        {"华为5g手机壳哪里买", "手机", true, "", "华为", "5g", "壳", "哪里买"},
        {"vivo 5g手机", "手机", true, "", "vivo", "5g", "", ""},
        {"二手iphone pro", "iphone", true, "", "", "二手", "pro", ""},
        {"游戏机", "游戏机", true, "", "", "", "", ""},  // not 游戏 and 机
        {"游戏手机", "手机", true, "", "", "游戏", "", ""},
        {"蓝牙耳机怎么连接手机", "耳机", true, "", "", "蓝牙", "", "怎么连接手机"},
        {"ps5怎么连接电视", "ps5", true, "", "", "", "", "怎么连接电视"},  // not 电视
        {"考研攻略", "考研", false, "", "", "", "", "攻略"},
        {"北京二手房攻略", "二手房", false, "北京", "", "", "", "攻略"},
        {"二手房", "二手房", false, "", "", "", "", ""},  // a head word is never one character
        {"iphone 15价格", "iphone 15价格", false, "", "", "", "", ""},
        {"手机游戏攻略", "手机游戏", false, "", "", "", "", "攻略"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyword);
        const SearchPhrase phrase = SearchPhrase::Read(Gbk(c.keyword));
        EXPECT_EQ(phrase.Head(), Gbk(c.head));
        EXPECT_EQ(phrase.HeadInVocabulary(), c.inVocabulary);
        EXPECT_EQ(phrase.Modifier(PhraseSlot::Place), Gbk(c.place));
        EXPECT_EQ(phrase.Modifier(PhraseSlot::Brand), Gbk(c.brand));
        EXPECT_EQ(phrase.Modifier(PhraseSlot::Attribute), Gbk(c.attribute));
        EXPECT_EQ(phrase.Modifier(PhraseSlot::Part), Gbk(c.part));
        EXPECT_EQ(phrase.Modifier(PhraseSlot::Tail), Gbk(c.tail));
        // Nothing may be lost in reading: "二手iphone pro" has the part "pro" without its space, yet
        // the text comes back with it.
        EXPECT_EQ(phrase.Text(), Gbk(c.keyword));
    }
    // A part with a question asked of the head word reads, but does not fit.
    EXPECT_FALSE(SearchPhrase::Read(Gbk("手机壳怎么截屏")).Fits());
    EXPECT_TRUE(SearchPhrase::Read(Gbk("手机壳哪里买")).Fits());
    EXPECT_TRUE(SearchPhrase::Read(Gbk("手机怎么截屏")).Fits());
}

// Whatever the vocabulary holds, a head word with any one modifier, or with one in every slot,
// reads back as the same phrase: the graph's keywords keep their head word level after level.
TEST(SearchPhrase, EveryModifierOfTheVocabularyReadsBack)
{
    for (const WordCategory &category : WordCategories())
        for (const std::string_view product : category.products) {
            const SearchPhrase head = SearchPhrase::Read(product);
            ASSERT_TRUE(head.HeadInVocabulary()) << product;
            ASSERT_EQ(head.ModifierCount(), 0U) << product;
            // Gathers one word per slot. Single modifiers are tried with every choice, but only
            // the last choice of each slot goes in here, which avoids testing every combination.
            SearchPhrase full = head;
            for (const PhraseSlot slot : kPhraseSlots) {
                const auto choices = head.Choices(slot);
                for (const std::string_view word : choices) {
                    const SearchPhrase one = head.With(slot, word);
                    EXPECT_EQ(SearchPhrase::Read(one.Text()), one) << one.Text();
                }
                // back() on an empty list is undefined, so a slot without choices is passed over.
                if (!choices.empty())
                    full = full.With(slot, choices.back());
            }
            EXPECT_EQ(SearchPhrase::Read(full.Text()), full) << full.Text();
        }
    // A head word outside the vocabulary, which has to read back with its modifiers as well.
    const SearchPhrase own = SearchPhrase::Read(Gbk("考研"));
    for (const PhraseSlot slot : kPhraseSlots)
        for (const std::string_view word : own.Choices(slot))
            EXPECT_EQ(SearchPhrase::Read(own.With(slot, word).Text()), own.With(slot, word));
}
