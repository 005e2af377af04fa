#include "SeedList.h"

#include <algorithm>

#include <QByteArrayView>
#include <QSet>
#include <QStringDecoder>

#include "crawl/GbkText.h"

namespace {

// A line's bytes as UTF-8 when they are valid UTF-8, else as GBK: a file pasted together from
// two editors may hold both.
QString DecodeSeedLine(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromGbk(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

bool IsLineEndByte(char c)
{
    return c == '\r' || c == '\n';
}

// A control character is no part of a keyword: NUL and the other C0 controls but tab, which
// the seed's trimming takes as a space.
bool IsControl(QChar c)
{
    return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r') &&
        c != QLatin1Char('\n');
}

// The file's text, decoded line by line; CR and LF bytes are line ends in both encodings, as
// neither uses them inside a character. Notes the first line holding a control character.
QString DecodeSeedFile(QByteArrayView bytes, std::optional<int> &controlLine)
{
    const QByteArrayView bom("\xef\xbb\xbf");
    if (bytes.startsWith(bom))
        bytes = bytes.sliced(bom.size());
    QString text;
    text.reserve(bytes.size());
    int line = 1;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = start;
        while (end < bytes.size() && !IsLineEndByte(bytes[end]))
            ++end;
        const QString decoded = DecodeSeedLine(bytes.sliced(start, end - start));
        if (!controlLine && std::any_of(decoded.begin(), decoded.end(), IsControl))
            controlLine = line;
        text += decoded;
        if (end == bytes.size())
            break;
        const qsizetype after = end + (bytes.sliced(end).startsWith("\r\n") ? 2 : 1);
        text += QString::fromLatin1(bytes.sliced(end, after - end));
        start = after;
        ++line;
    }
    return text;
}

bool IsSeedSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x3000);
}

bool IsLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

QString TrimmedSeed(QStringView line)
{
    while (!line.isEmpty() && IsSeedSpace(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && IsSeedSpace(line.back()))
        line.chop(1);
    return line.toString();
}

// Takes the seeds one line (or record) at a time, leaving out blanks and repeats.
class SeedCollector
{
public:
    void Take(QStringView line)
    {
        const QString seed = TrimmedSeed(line);
        if (seed.isEmpty()) {
            ++m_read.blanks;
        } else if (m_seen.contains(seed)) {
            ++m_read.repeats;
        } else {
            m_seen.insert(seed);
            m_read.seeds.push_back({int(m_read.seeds.size()) + 1, seed, ToGbk(seed)});
        }
    }

    SeedRead Result(std::optional<int> controlLine)
    {
        m_read.controlLine = controlLine;
        if (controlLine)
            m_read.seeds.clear();
        return std::move(m_read);
    }

private:
    SeedRead m_read;
    QSet<QString> m_seen;
};

// The position after the line end at `end` (CR LF, a lone CR or a lone LF).
qsizetype AfterLineEnd(const QString &text, qsizetype end)
{
    return end + (text.mid(end, 2) == QStringLiteral("\r\n") ? 2 : 1);
}

}  // namespace

SeedRead ReadSeedLines(const QByteArray &bytes)
{
    SeedCollector seeds;
    std::optional<int> controlLine;
    const QString text = DecodeSeedFile(bytes, controlLine);
    // A line end at the very end of the text opens no further line.
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && !IsLineEnd(text[end]))
            ++end;
        seeds.Take(QStringView(text).sliced(start, end - start));
        start = AfterLineEnd(text, end);
    }
    return seeds.Result(controlLine);
}

SeedRead ReadSeedCsv(const QByteArray &bytes)
{
    SeedCollector seeds;
    std::optional<int> controlLine;
    const QString text = DecodeSeedFile(bytes, controlLine);
    const QChar quote = QLatin1Char('"');
    for (qsizetype at = 0; at < text.size();) {
        QString first;
        bool quoted = false;
        bool firstDone = false;
        // One record: its first field is kept, the rest skipped up to the record's end.
        while (at < text.size() && (quoted || !IsLineEnd(text[at]))) {
            const QChar c = text[at++];
            if (c == quote) {
                if (quoted && at < text.size() && text[at] == quote) {
                    ++at;
                    if (!firstDone)
                        first += quote;
                } else {
                    quoted = !quoted;
                }
            } else if (c == QLatin1Char(',') && !quoted) {
                firstDone = true;
            } else if (!firstDone) {
                first += IsLineEnd(c) ? QLatin1Char(' ') : c;
            }
        }
        seeds.Take(first);
        at = AfterLineEnd(text, at);
    }
    return seeds.Result(controlLine);
}
