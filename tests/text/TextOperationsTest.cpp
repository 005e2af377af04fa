/*
 * Checks the text helpers that cut pages at markers and encode keywords for URLs: SplitByMarker,
 * TextBetween and EncodeKeyword. Each has a table of named cases that a parameterized test
 * compares with the exact result. Separate tests add what a table covers poorly: limited splits
 * against whole ones, a long text, and a round trip of all 256 byte values. Texts are plain bytes,
 * many of them GBK, written as escapes so that the encoding of the source does not matter.
 */
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "web/TextOperations.h"

using namespace std::string_literals;

namespace {

// Markers as the pages carry them, in GBK: "今日</td><td class=\"TdNow\">" and "<td>1周</td>".
const std::string todayCell = "\xBD\xF1\xC8\xD5</td><td class=\"TdNow\">";
const std::string weekCell = "<td>1\xD6\xDC</td>";

struct SplitCase
{
    const char *name;
    std::string text;
    std::string marker;
    std::vector<std::string> pieces;
};

// Named cases keep the discovered test names readable instead of dumping bytes.
void PrintTo(const SplitCase &c, std::ostream *out)
{
    *out << c.name;
}

class SplitByMarkerTest : public testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitByMarkerTest, GivesPiecesInOrder)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(SplitByMarker(c.text, c.marker), c.pieces);
}

// A text with n markers gives n + 1 pieces, empty ones included, so "</td></td>" gives three; an
// empty text is the exception and gives none. The search goes on behind each marker found: in
// "aaaaa" the marker "aa" matches at 0 and 2 and leaves "a". The s suffix on the NUL case keeps
// the bytes after the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitByMarkerTest,
    testing::Values(
        SplitCase{"EndsWithMarker", "a</td>b</td>", "</td>", {"a", "b", ""}},
        SplitCase{"NoMarker", "abc", "</td>", {"abc"}}, SplitCase{"EmptyText", "", "</td>", {}},
        SplitCase{"BeginsWithMarker", "</td>x", "</td>", {"", "x"}},
        SplitCase{"AdjacentMarkers", "a</td></td>b", "</td>", {"a", "", "b"}},
        SplitCase{"OnlyMarkers", "</td></td>", "</td>", {"", "", ""}},
        SplitCase{"NoOverlap", "aaaaa", "aa", {"", "", "a"}},
        SplitCase{"MarkerCutOffAtEnd", "ab</td", "</td>", {"ab</td"}},
        SplitCase{"MarkerLongerThanText", "ab", "abc", {"ab"}},
        SplitCase{"CaseMatters", "a</TD>b", "</td>", {"a</TD>b"}},
        SplitCase{"EmptyMarkerNeverOccurs", "abc", "", {"abc"}},
        SplitCase{"EmptyTextEmptyMarker", "", "", {}},
        SplitCase{"NulBytesKept", "a\0b|c\0"s, "|", {"a\0b"s, "c\0"s}},
        // Bytes are matched without regard to character boundaries: 手机 holds D6 BB across
        // its two characters.
        SplitCase{"BytesAcrossGbkCharacters", "\xCA\xD6\xBB\xFA", "\xD6\xBB", {"\xCA", "\xFA"}},
        SplitCase{"GbkMarker", "x\xBD\xF1\xC8\xD5y", "\xBD\xF1\xC8\xD5", {"x", "y"}}),
    [](const testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

// The crawls ask only for the pieces they use; those must be the pieces of the whole split.
TEST(SplitByMarker, LimitedSplitGivesTheFirstPiecesOfTheWholeSplit)
{
    // The texts include an empty one, one that ends in a cut-off marker, and one where "aa" could
    // match overlapping places.
    const std::string texts[] = {"",     "abc", "<tr>", "a<tr>b<tr><tr>c", "<tr><tr>x<tr>y<tr",
                                 "aaaaa"};
    for (const std::string &text : texts) {
        for (const std::string marker : {"<tr>", "aa", ""}) {
            const fsArray whole = SplitByMarker(text, marker);
            // Runs from 0 to one past the number of pieces, so that no pieces, the exact number
            // and too high a limit are all tried. "a<tr>b<tr><tr>c" has four pieces at "<tr>":
            // limit 2 expects "a" and "b", limit 5 expects all four.
            for (std::size_t limit = 0; limit <= whole.size() + 1; ++limit) {
                // The min keeps the end iterator inside whole when the limit is larger than its
                // size.
                const fsArray expected(
                    whole.begin(), whole.begin() + std::ptrdiff_t(std::min(limit, whole.size())));
                EXPECT_EQ(SplitByMarker(text, marker, limit), expected)
                    << "text \"" << text << "\", marker \"" << marker << "\", limit " << limit;
            }
        }
    }
}

TEST(SplitByMarker, LongTextWithManyMarkers)
{
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 2000; ++i) {
        // Lengths vary and the number makes each piece unique, so a lost or shifted piece shows
        // up; 9 gives "xx9".
        expected.push_back(std::string(static_cast<std::size_t>(i % 7), 'x') + std::to_string(i));
        text += expected.back() + "</td>";
    }
    // The text ends with a marker, so an empty piece follows the last one, 2001 in all.
    expected.emplace_back();
    EXPECT_EQ(SplitByMarker(text, "</td>"), expected);
}

struct BetweenCase
{
    const char *name;
    std::string text;
    std::string startMarker;
    std::string endMarker;
    std::string result;
};

// GoogleTest finds this overload through the argument's type, so it has to be in the same
// namespace as the struct.
void PrintTo(const BetweenCase &c, std::ostream *out)
{
    *out << c.name;
}

class TextBetweenTest : public testing::TestWithParam<BetweenCase>
{
};

TEST_P(TextBetweenTest, CutsTheRun)
{
    const BetweenCase &c = GetParam();
    EXPECT_EQ(TextBetween(c.text, c.startMarker, c.endMarker), c.result);
}

// Both markers are looked up from the start of the text, and an end marker that lies before the
// end of the start marker gives an empty result. That is why "|a|b|" with "|" twice gives nothing,
// and why "b" inside "<ab" does not count as a later end. When the start marker is missing,
// "abcd]" with "<<" begins at position 2, counted from 1, and gives "bcd". In the page count case
// the two bytes between the start marker and the number stay in the result, and its literals are
// split because a hexadecimal escape would swallow the digits that follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetweenTest,
    testing::Values(BetweenCase{"BothMarkers", "x[ab]y", "[", "]", "ab"},
                    BetweenCase{"NoEndMarker", "x[ab", "[", "]", ""},
                    BetweenCase{"EndMarkerFirstBeforeStart", "]x[ab]", "[", "]", ""},
                    BetweenCase{"NoStartMarker", "abcd]", "[", "]", "abcd"},
                    // Without the start marker the run begins at position L, the marker's length.
                    BetweenCase{"NoLongStartMarker", "abcd]", "<<", "]", "bcd"},
                    BetweenCase{"NoStartMarkerLongerThanRun", "ab]", "<<<<", "]", ""},
                    BetweenCase{"NoStartMarkerPastEnd", "ab]", "<<<<<<<<", "]", ""},
                    BetweenCase{"NoMarkers", "abc", "[", "]", ""},
                    BetweenCase{"EmptyText", "", "[", "]", ""},
                    BetweenCase{"AdjacentMarkers", "x[]y", "[", "]", ""},
                    BetweenCase{"FirstOccurrences", "[a]b[c]", "[", "]", "a"},
                    BetweenCase{"EndOverlapsStart", "x<ab>", "<ab", "b", ""},
                    BetweenCase{"SameMarkerTwice", "|a|b|", "|", "|", ""},
                    BetweenCase{"MultiByteMarkers", "<<x>>", "<<", ">>", "x"},
                    BetweenCase{"EmptyEndMarkerNeverOccurs", "x[ab]", "[", "", ""},
                    // An empty start marker never occurs and has length 0: the run starts at byte 1
                    // and holds e bytes, the end marker's first byte included.
                    BetweenCase{"EmptyStartMarker", "ab]c", "", "]", "ab]"},
                    BetweenCase{"IndexCell",
                                "<td>\xBD\xF1\xC8\xD5</td>" + todayCell + "1234</td>" + weekCell,
                                todayCell, weekCell, "1234</td>"},
                    BetweenCase{"IndexCellWeekFirst", weekCell + todayCell + "1234</td>" + weekCell,
                                todayCell, weekCell, ""},
                    BetweenCase{"PageCount",
                                "\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8\xCD\xF8\xD2\xB3\xD4\xBC"
                                "1,230,000\xC6\xAA\xA3\xAC\xD3\xC3\xCA\xB1"
                                "0.002",
                                "\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8\xCD\xF8\xD2\xB3",
                                "\xC6\xAA\xA3\xAC\xD3\xC3\xCA\xB1",
                                "\xD4\xBC"
                                "1,230,000"}),
    [](const testing::TestParamInfo<BetweenCase> &info) { return std::string(info.param.name); });

struct EncodeCase
{
    const char *name;
    std::string text;
    std::string encoded;
};

void PrintTo(const EncodeCase &c, std::ostream *out)
{
    *out << c.name;
}

class EncodeKeywordTest : public testing::TestWithParam<EncodeCase>
{
};

TEST_P(EncodeKeywordTest, GivesUrlForm)
{
    const EncodeCase &c = GetParam();
    EXPECT_EQ(EncodeKeyword(c.text), c.encoded);
}

// A blank becomes "+", so a real plus sign has to become "%2B" to be told apart. Letters, digits,
// "-", "." and "_" stay as they are; the tilde is encoded, although RFC 3986 counts it as
// unreserved. GBK text is encoded byte by byte, not by character.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeKeywordTest,
    testing::Values(EncodeCase{"Space", "a b", "a+b"}, EncodeCase{"Hash", "C#", "C%23"},
                    EncodeCase{"Tilde", "~", "%7E"},
                    EncodeCase{"GbkKeyword", "\xCA\xD6\xBB\xFA", "%CA%D6%BB%FA"},
                    EncodeCase{"Unreserved", "-.09AZ_az", "-.09AZ_az"}, EncodeCase{"Empty", "", ""},
                    EncodeCase{"PercentAndPlus", "%+", "%25%2B"},
                    EncodeCase{"ReservedPunctuation", "/?&=:", "%2F%3F%26%3D%3A"},
                    EncodeCase{"ControlBytes", "\r\n\t"s + '\0', "%0D%0A%09%00"},
                    EncodeCase{"HighBytes", "\x80\xFF", "%80%FF"},
                    EncodeCase{"Spaces", "  ", "++"}),
    [](const testing::TestParamInfo<EncodeCase> &info) { return std::string(info.param.name); });

// Every byte must come back from its URL form, so no byte is lost or sign-extended.
TEST(EncodeKeyword, EveryByteDecodesBack)
{
    // The counter is an int because an 8-bit type could not reach 256 and the loop would not end.
    for (int value = 0; value < 256; ++value) {
        const std::string byte(1, static_cast<char>(value));
        const std::string encoded = EncodeKeyword(byte);
        SCOPED_TRACE("byte " + std::to_string(value) + " -> " + encoded);
        if (encoded == "+") {
            // A plus sign may stand for the blank alone.
            EXPECT_EQ(value, ' ');
        } else if (encoded.size() == 3 && encoded[0] == '%') {
            // A sign-extended byte such as FF would come out longer than three characters, miss
            // this branch and fail the comparison below.
            EXPECT_EQ(std::stoi(encoded.substr(1), nullptr, 16), value);
            // The digits have to be upper case, which stoi would not notice.
            EXPECT_EQ(encoded.find_first_of("abcdef"), std::string::npos);
        } else {
            // Whatever is not encoded must be the byte itself.
            EXPECT_EQ(encoded, byte);
        }
    }
}

}  // namespace
