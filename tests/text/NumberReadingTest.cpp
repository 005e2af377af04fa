/*
 * Checks how ReadNumber and ReadSettingNumber turn text into a signed 32-bit number, and which
 * texts they refuse. The cases are tables of NumberCase, and both parameterized tests pass theirs
 * to ExpectRead together with the function to call. A case with a value expects that number, one
 * without expects a ConversionError.
 */
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "web/NumberReading.h"

using namespace std::string_literals;

namespace {

struct NumberCase
{
    const char *name;
    std::string text;
    std::optional<std::int32_t> value;  // empty when the read must fail
};

// Named cases keep the discovered test names readable instead of dumping bytes.
void PrintTo(const NumberCase &c, std::ostream *out)
{
    *out << c.name;
}

// The result becomes the last part of the test's name, as in "Decimal/ReadNumberTest.Reads/Plain",
// so it must be unique within its table and hold just letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<NumberCase> &info)
{
    return info.param.name;
}

// Takes the reader as a pointer so that both functions meet the same checks. The error message
// must quote the text as it was passed in, before any trimming: for " - " it has to contain "' -
// '". An exception of another type is not caught here and fails the test through GoogleTest.
void ExpectRead(std::int32_t (*read)(std::string_view), const NumberCase &c)
{
    if (c.value) {
        EXPECT_EQ(read(c.text), *c.value);
        return;
    }
    try {
        // The number is kept so that the failure can show what was read by mistake.
        const std::int32_t got = read(c.text);
        ADD_FAILURE() << "read " << got << " instead of failing";
    } catch (const ConversionError &error) {
        // The message quotes the text that failed, so a caller can show what was wrong.
        EXPECT_NE(std::string(error.what()).find("'" + c.text + "'"), std::string::npos)
            << error.what();
    }
}

class ReadNumberTest : public testing::TestWithParam<NumberCase>
{
};

TEST_P(ReadNumberTest, Reads)
{
    ExpectRead(&ReadNumber, GetParam());
}

// The limits are tried on both sides: 2147483647 and -2147483648 are read, one step further fails.
// 4294967296 is 2^32 and would wrap to 0 in 32 bits, 18446744073709551617 is 2^64 + 1 and would
// wrap to 1 in 64 bits, so a range check made after the wrap would miss them. Leading zeros show
// that the length of the text does not decide.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ReadNumberTest,
    testing::Values(NumberCase{"Plain", "42", 42}, NumberCase{"Zero", "0", 0},
                    NumberCase{"MinusZero", "-0", 0}, NumberCase{"Plus", "+7", 7},
                    NumberCase{"Minus", "-7", -7},
                    NumberCase{"LeadingZeros", "0000000000002147483647", 2147483647},
                    NumberCase{"Largest", "2147483647", 2147483647},
                    NumberCase{"Smallest", "-2147483648", INT32_MIN},
                    NumberCase{"AboveLargest", "2147483648", std::nullopt},
                    NumberCase{"BelowSmallest", "-2147483649", std::nullopt},
                    NumberCase{"WrapsUnsigned32", "4294967296", std::nullopt},
                    NumberCase{"WrapsUnsigned64", "18446744073709551617", std::nullopt},
                    NumberCase{"ManyDigits", "99999999999999999999999999", std::nullopt},
                    NumberCase{"Comma", "1,234", std::nullopt},
                    NumberCase{"Fraction", "1.5", std::nullopt},
                    NumberCase{"Exponent", "1e3", std::nullopt},
                    NumberCase{"TrailingLetter", "12a", std::nullopt},
                    NumberCase{"FullWidthDigit", "\xA3\xB1", std::nullopt},
                    NumberCase{"GbkAfterDigits", "12\xC6\xAA", std::nullopt}),
    CaseName);

// Up to eight hexadecimal digits, leading zeros not counted, are taken as a 32-bit pattern, so
// $FFFFFFFF is -1 and $80000000 the smallest number, while the nine digits of $100000000 fail. A
// sign stands before the prefix and applies to that result: -$FFFFFFFF gives 1, and -0x80000000
// stays the smallest number because its positive counterpart does not fit. A prefix needs at least
// one digit after it, and at most one zero may precede the x.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ReadNumberTest,
    testing::Values(
        NumberCase{"Dollar", "$1F", 31}, NumberCase{"LowerX", "x1f", 31},
        NumberCase{"UpperX", "X1F", 31}, NumberCase{"ZeroX", "0x1F", 31},
        NumberCase{"ZeroUpperX", "0X0", 0}, NumberCase{"TopBitClear", "$7FFFFFFF", 2147483647},
        NumberCase{"TopBitSet", "$80000000", INT32_MIN}, NumberCase{"AllBits", "$FFFFFFFF", -1},
        NumberCase{"LeadingZerosNotCounted", "$000000000FFFFFFFF", -1},
        NumberCase{"NineDigits", "$100000000", std::nullopt}, NumberCase{"MinusHex", "-$10", -16},
        NumberCase{"MinusAllBits", "-$FFFFFFFF", 1},
        NumberCase{"MinusTopBit", "-0x80000000", INT32_MIN}, NumberCase{"PlusHex", "+x10", 16},
        NumberCase{"LoneDollar", "$", std::nullopt}, NumberCase{"LoneZeroX", "0x", std::nullopt},
        NumberCase{"LoneX", "x", std::nullopt}, NumberCase{"SignAndPrefixOnly", "-$", std::nullopt},
        NumberCase{"BadHexDigit", "0x1G", std::nullopt},
        NumberCase{"SignAfterPrefix", "$-1", std::nullopt},
        NumberCase{"DoublePrefix", "0x$1", std::nullopt},
        NumberCase{"ZeroZeroX", "00x1", std::nullopt},
        NumberCase{"BlankAfterPrefix", "$ 1", std::nullopt}),
    CaseName);

// Blanks, tabs, line breaks and NUL bytes are dropped at both ends, but not between the sign and
// the digits. Two literals are split on purpose: "\042" would be read as one octal escape, and
// "\xA042" as one hexadecimal escape. The s suffix keeps the NUL bytes, where a plain literal
// would end at the first.
INSTANTIATE_TEST_SUITE_P(Trimming, ReadNumberTest,
                         testing::Values(NumberCase{"Blanks", " 42 ", 42},
                                         NumberCase{"LineBreaksAndTabs", "\r\n\t42\r\n", 42},
                                         NumberCase{"NulBytes",
                                                    "\0"
                                                    "42\0"s,
                                                    42},
                                         NumberCase{"SignedWithBlanks", " -5 ", -5},
                                         NumberCase{"BlankInside", "4 2", std::nullopt},
                                         NumberCase{"BlankAfterSign", "- 5", std::nullopt},
                                         NumberCase{"Byte160NotTrimmed",
                                                    "\xA0"
                                                    "42",
                                                    std::nullopt},
                                         NumberCase{"Empty", "", std::nullopt},
                                         NumberCase{"OnlyBlanks", " \t\r\n", std::nullopt},
                                         NumberCase{"LonePlus", "+", std::nullopt},
                                         NumberCase{"LoneMinus", " - ", std::nullopt},
                                         NumberCase{"DoubleSign", "+-1", std::nullopt}),
                         CaseName);

// A fixture of its own, because a table is bound to a fixture and would otherwise run against
// ReadNumber as well.
class ReadSettingNumberTest : public testing::TestWithParam<NumberCase>
{
};

TEST_P(ReadSettingNumberTest, Reads)
{
    ExpectRead(&ReadSettingNumber, GetParam());
}

// The setting reader is stricter about what surrounds the number: blanks may lead, but a trailing
// blank, a tab or a line break fails, though ReadNumber trims all of these. Signs, the $ prefix
// and the upper limit give the same results in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadSettingNumberTest,
    testing::Values(NumberCase{"Plain", "1", 1}, NumberCase{"LeadingBlanks", "   3", 3},
                    NumberCase{"Negative", "-1", -1}, NumberCase{"BlanksThenSign", "  +7", 7},
                    NumberCase{"Hex", "$10", 16}, NumberCase{"Largest", "2147483647", 2147483647},
                    NumberCase{"AboveLargest", " 2147483648", std::nullopt},
                    NumberCase{"TrailingBlank", "3 ", std::nullopt},
                    NumberCase{"LeadingTab", "\t3", std::nullopt},
                    NumberCase{"LeadingLineBreak", "\n3", std::nullopt},
                    NumberCase{"TrailingLineBreak", "3\n", std::nullopt},
                    NumberCase{"Empty", "", std::nullopt},
                    NumberCase{"OnlyBlanks", "   ", std::nullopt},
                    NumberCase{"Word", "two", std::nullopt}),
    CaseName);

}  // namespace
