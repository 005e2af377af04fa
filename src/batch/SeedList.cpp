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

}  // namespace

std::vector<Seed> ReadSeeds(const QByteArray &bytes)
{
    std::vector<Seed> seeds;
    QSet<QString> seen;
    for (QString line : DecodeSeedFile(bytes).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || seen.contains(line))
            continue;
        seen.insert(line);
        seeds.push_back({int(seeds.size()) + 1, line, ToGbk(line)});
    }
    return seeds;
}
