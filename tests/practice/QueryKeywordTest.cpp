/*
 * Checks the decoding and encoding of keywords in query strings against tables of byte strings,
 * then checks that decoding undoes encoding. The texts are handled as plain bytes, so GBK and
 * UTF-8 keywords pass through the same code.
 */
#include <string>

#include <gtest/gtest.h>

#include "practice-site/PracticeGraph.h"
#include "practice-site/QueryKeyword.h"

TEST(QueryKeyword, DecodeQueryKeyword)
{
    struct Case
    {
        std::string raw;
        std::string keyword;
    };
    const std::string phone = "\xCA\xD6\xBB\xFA";  // 手机
    // In "%%41" the first percent sign is not followed by two hex digits and stays, then %41
    // becomes A, which gives "%A". The "%00x" case states its length, since a C string would end
    // at the zero byte.
    const Case cases[] = {
        {"", ""},
        {"%CA%D6%BB%FA", phone},  // the typed seed, encoded by the program
        {"%ca%d6%bb%fa", phone},  // lower-case hex digits
        {phone, phone},  // raw GBK bytes, as cut from a page
        {"a+b", "a b"},
        {"iphone%2015", "iphone 15"},
        {"%E6%89%8B+app", "\xE6\x89\x8B app"},
        {"C%23", "C#"},
        {"%26%2B%25", "&+%"},
        {"a-b.c_d~", "a-b.c_d~"},
        {"%", "%"},  // a lone or broken escape stays as it is
        {"100%", "100%"},
        {"%4", "%4"},
        {"%zz1", "%zz1"},
        {"%4g", "%4g"},
        {"%%41", "%A"},
        {"a&ie=gb2312", "a&ie=gb2312"},  // everything after the name is the keyword
        {"%00x", std::string("\0x", 2)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeQueryKeyword(c.raw), c.keyword) << c.raw;
}

TEST(QueryKeyword, EncodeQueryKeyword)
{
    struct Case
    {
        std::string keyword;
        std::string encoded;
    };
    // A space becomes a plus sign and hex digits are upper case. The tilde is escaped here,
    // although decoding also takes it bare.
    const Case cases[] = {
        {"a b", "a+b"},         {"C#", "C%23"}, {"~", "%7E"}, {"\xCA\xD6\xBB\xFA", "%CA%D6%BB%FA"},
        {"Az09-._", "Az09-._"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EncodeQueryKeyword(c.keyword), c.encoded) << c.keyword;
}

TEST(QueryKeyword, EncodedKeywordDecodesToItself)
{
    // Covers all 256 byte values, among them zero, the percent sign and the plus sign, which would
    // change if left unescaped.
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    EXPECT_EQ(DecodeQueryKeyword(EncodeQueryKeyword(everyByte)), everyByte);

    const PracticeGraph graph(11);
    for (const std::string &keyword : graph.Hints("iphone 15"))
        EXPECT_EQ(DecodeQueryKeyword(EncodeQueryKeyword(keyword)), keyword) << keyword;
}
