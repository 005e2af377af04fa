/*
 * Feeds byte arrays to ReadSeedLines and ReadSeedCsv and checks the SeedRead that comes back: the
 * seeds in order, the counts of repeats and blanks, and the line that made a file be refused. Each
 * test is a table of cases run through one loop, which prints the case name on failure. Texts cuts
 * the seeds down to their text, so that a whole list compares in one expectation, while numbers
 * and GBK bytes are checked apart. The cases share no state, so rows can be added in any order.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "batch/SeedList.h"

namespace {

QStringList Texts(const std::vector<Seed> &seeds)
{
    QStringList texts;
    for (const Seed &seed : seeds)
        texts.append(seed.text);
    return texts;
}

TEST(ReadSeeds, EveryLineEndEndsALineAndSpacesAroundASeedGo)
{
    // In the mixed case the bytes after a split as CR, CR LF, LF and CR, so three blank lines lie
    // before b. None of them may become a seed or use up a number.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QStringList seeds;
    } cases[] = {
        {"LF", "a\nb\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {"CR LF", "a\r\nb\r\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {"CR only", "a\rb\rc", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"mixed, blank lines between",
         "a\r\r\n\n\rb\n\r",
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"spaces and tabs", " \ta b\t \n", {QStringLiteral("a b")}},
        {"ideographic spaces", "\xe3\x80\x80手机\xe3\x80\x80\r\n", {QStringLiteral("手机")}},
        {"a repeat once trimmed", "手机\n 手机 \n", {QStringLiteral("手机")}},
        {"only white space", " \r\n\xe3\x80\x80\r\t\n", {}},
    };
    for (const auto &[name, bytes, seeds] : cases) {
        const std::vector<Seed> read = ReadSeedLines(bytes).seeds;
        EXPECT_EQ(Texts(read), seeds) << name;
        // Numbers run from 1 without gaps over the seeds kept: blank lines and repeats take none.
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i].number, int(i) + 1) << name;
    }
}

// A text file or a CSV's first column: what is kept, and what was left out and why.
TEST(ReadSeeds, TextFilesAndACsvsFirstColumnSayWhatTheyLeftOut)
{
    enum Kind
    {
        Lines,
        Csv
    };
    const struct
    {
        const char *name;
        Kind kind;
        // A literal is broken after \x80 when a hex digit follows: \x80a would be read as one
        // escape.
        QByteArray bytes;
        // A line break inside quotes does not end the CSV row and comes out as a space, so
        // "two\nlines" is one seed. The break in that row's second field ends nothing either, and
        // c follows as the fourth seed.
        QStringList seeds;
        int repeats;
        // An empty line and an empty first field both count: the CSV case has ",2", an empty row
        // and a quoted empty field, so 3. The line end that closes the last line adds none.
        int blanks;
    } cases[] = {
        {"UTF-8 with a byte-order mark",
         Lines,
         "\xef\xbb\xbf手机\n电脑\n",
         {QStringLiteral("手机"), QStringLiteral("电脑")},
         0,
         0},
        // 手机 and 电脑 in GBK: not valid UTF-8.
        {"GBK",
         Lines,
         "\xca\xd6\xbb\xfa\r\n\xb5\xe7\xc4\xd4\r\n",
         {QStringLiteral("手机"), QStringLiteral("电脑")},
         0,
         0},
        {"repeats, empty and blank lines",
         Lines,
         "a\n\na\n \t\nb\n\xe3\x80\x80"
         "a\n",
         {QStringLiteral("a"), QStringLiteral("b")},
         2,
         2},
        {"no line end after the last seed",
         Lines,
         "a\nb",
         {QStringLiteral("a"), QStringLiteral("b")},
         0,
         0},
        {"empty file", Lines, "", {}, 0, 0},
        {"CSV first column",
         Csv,
         "手机,12,3\r\n电脑,4\r\n",
         {QStringLiteral("手机"), QStringLiteral("电脑")},
         0,
         0},
        {"CSV quotes with commas, doubled quotes and a line break",
         Csv,
         "\"a,b\",1\n\"say \"\"hi\"\"\",2\n\"two\nlines\",\"x,\ny\"\nc",
         {QStringLiteral("a,b"), QStringLiteral("say \"hi\""), QStringLiteral("two lines"),
          QStringLiteral("c")},
         0,
         0},
        {"CSV repeats and blank first fields",
         Csv,
         " a ,1\n,2\n\"a\",3\n\n\"\",4\nb",
         {QStringLiteral("a"), QStringLiteral("b")},
         1,
         3},
        {"CSV in GBK", Csv, "\xca\xd6\xbb\xfa,1\n", {QStringLiteral("手机")}, 0, 0},
    };
    for (const auto &[name, kind, bytes, seeds, repeats, blanks] : cases) {
        const SeedRead read = kind == Csv ? ReadSeedCsv(bytes) : ReadSeedLines(bytes);
        EXPECT_EQ(Texts(read.seeds), seeds) << name;
        EXPECT_EQ(read.repeats, repeats) << name;
        EXPECT_EQ(read.blanks, blanks) << name;
        for (std::size_t i = 0; i < read.seeds.size(); ++i) {
            EXPECT_EQ(read.seeds[i].number, int(i) + 1) << name;
            // A seed with a character GBK lacks has no GBK bytes, so a case with one cannot join
            // this table as the loop stands.
            EXPECT_TRUE(read.seeds[i].gbk.has_value()) << name;
        }
    }
}

// Each line is read on its own: a file pasted together from a UTF-8 and a GBK editor keeps both
// kinds of line whole (手机 in UTF-8 was read as 鎵嬫満 when the whole file went to GBK).
TEST(ReadSeeds, EachLineIsUtf8WhenItIsValidUtf8AndGbkOtherwise)
{
    // A QByteArray, so that + can join it to the literals around it; two bare literals cannot be
    // added.
    const QByteArray gbkPhone("\xca\xd6\xbb\xfa");  // 手机
    const QByteArray gbkComputer("\xb5\xe7\xc4\xd4");  // 电脑
    // The byte-order mark is dropped without settling the encoding: the GBK line right after it
    // still reads as 手机. Repeats are found by text, not by bytes, as the case with both encodings
    // shows.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QStringList seeds;
    } cases[] = {
        {"UTF-8 then GBK",
         "汽车\n" + gbkPhone + "\n",
         {QStringLiteral("汽车"), QStringLiteral("手机")}},
        {"GBK then UTF-8, CR LF",
         gbkComputer + "\r\n手机\r\n",
         {QStringLiteral("电脑"), QStringLiteral("手机")}},
        {"byte-order mark before a GBK line",
         "\xef\xbb\xbf" + gbkPhone + "\n电脑",
         {QStringLiteral("手机"), QStringLiteral("电脑")}},
        {"the same seed in both encodings is a repeat",
         "手机\r" + gbkPhone,
         {QStringLiteral("手机")}},
        {"ASCII lines either way",
         "abc\n" + gbkPhone + "\nx y",
         {QStringLiteral("abc"), QStringLiteral("手机"), QStringLiteral("x y")}},
    };
    for (const auto &[name, bytes, seeds] : cases) {
        EXPECT_EQ(Texts(ReadSeedLines(bytes).seeds), seeds) << name;
        // No case here holds a comma or a quote, so the first CSV column is the whole line and
        // both readers must agree.
        EXPECT_EQ(Texts(ReadSeedCsv(bytes).seeds), seeds) << name;
    }
}

// NUL and the other control characters below space but tab are in no keyword: the file is
// refused with the first line that holds one, counted as an editor counts lines.
TEST(ReadSeeds, AControlCharacterRefusesTheFileWithItsLineNumber)
{
    const struct
    {
        const char *name;
        // Bytes with a NUL inside need their length given, since a bare literal would be read only
        // up to it.
        QByteArray bytes;
        std::optional<int> line;
    } cases[] = {
        {"NUL inside a seed", QByteArray("a\nb\r\nc\0d\n", 9), 3},
        {"NUL alone on a line after blank ones", QByteArray("a\n\n\r\0", 6), 4},
        {"escape", "a\x1b[1m\n", 1},
        {"vertical tab and form feed", "a\nb\vc\n\f\n", 2},
        {"in a GBK line", "\xca\xd6\xbb\xfa\n\xb5\xe7\x01\xc4\xd4\n", 2},
        {"lone CRs count as line ends", "a\rb\rc\x07", 3},
        {"tabs are spaces, not controls", "a\tb\n\tc\t\n", std::nullopt},
    };
    for (const auto &[name, bytes, line] : cases) {
        for (const SeedRead &read : {ReadSeedLines(bytes), ReadSeedCsv(bytes)}) {
            EXPECT_EQ(read.controlLine, line) << name;
            // A refused file yields no seeds, not even those of the lines before the bad one. The
            // comparison also requires seeds from an accepted file, so an accepted case must hold
            // at least one.
            EXPECT_EQ(read.seeds.empty(), line.has_value()) << name;
        }
    }
}

}  // namespace
