#include "SeedList.h"

#include <QSet>
#include <QStringDecoder>

#include "crawl/GbkText.h"

namespace {

QString DecodeSeedFile(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromGbk(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

bool IsSeedSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v') ||
        c == QLatin1Char('\f') || c == QChar(0x3000);
}

QString TrimmedSeed(QStringView line)
{
    while (!line.isEmpty() && IsSeedSpace(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && IsSeedSpace(line.back()))
        line.chop(1);
    return line.toString();
}

}  // namespace

std::vector<Seed> ReadSeeds(const QByteArray &bytes)
{
    std::vector<Seed> seeds;
    QSet<QString> seen;
    const QString text = DecodeSeedFile(bytes);
    // CR LF, a lone CR and a lone LF each end a line.
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\r') &&
               text[end] != QLatin1Char('\n'))
            ++end;
        const QString line = TrimmedSeed(QStringView(text).sliced(start, end - start));
        start = end + (text.mid(end, 2) == QStringLiteral("\r\n") ? 2 : 1);
        if (line.isEmpty() || seen.contains(line))
            continue;
        seen.insert(line);
        seeds.push_back({int(seeds.size()) + 1, line, ToGbk(line)});
    }
    return seeds;
}
