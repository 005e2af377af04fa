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

}  // namespace
