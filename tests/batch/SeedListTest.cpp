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
        const std::vector<Seed> read = ReadSeeds(bytes);
        EXPECT_EQ(Texts(read), seeds) << name;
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
        QByteArray bytes;
        QStringList seeds;
        int repeats;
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
            EXPECT_TRUE(read.seeds[i].gbk.has_value()) << name;
        }
    }
}

}  // namespace
