/*
 * Collects words in one folded form and finds the longest of them at a position in a text. Words
 * from a list, the shipped resource or the user's file all pass through Add, which keeps m_longest
 * in step with the set. LongestAt compares the text as given, so callers must fold it with
 * FoldedWordText first.
 */
#include "WordList.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include "crawl/GbkText.h"

// Outside any namespace, as Q_INIT_RESOURCE needs: static linking may drop the resource
// object's own start-up registration, and this pins it.
static void InitWordListResource()
{
    Q_INIT_RESOURCE(vornix_word_list);
}

WordList::WordList(const QStringList &words)
{
    for (const QString &word : words)
        Add(word);
}

WordList WordList::Shipped()
{
    InitWordListResource();
    WordList list;
    QFile file(QStringLiteral(":/vornix/words.txt"));
    if (file.open(QIODevice::ReadOnly))
        list.AddFileBytes(file.readAll());
    return list;
}

WordList WordList::Standard()
{
    WordList list = Shipped();
    QFile file(UserWordListPath());
    // A missing or unreadable file adds nothing: the shipped words still split.
    if (file.open(QIODevice::ReadOnly))
        list.AddFileBytes(file.readAll());
    return list;
}

void WordList::AddFileBytes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // One invalid sequence is enough for the whole file to be read again as GBK.
    if (utf8.hasError())
        text = FromGbk(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    for (const QString &line : text.split(QLatin1Char('\n')))
        Add(line);
}

void WordList::Add(const QString &word)
{
    // Trimming also removes the carriage return that splitting at line feeds leaves on CRLF lines.
    const QString folded = FoldedWordText(word.trimmed());
    if (folded.isEmpty())
        return;
    m_words.insert(folded);
    m_longest = std::max(m_longest, folded.size());
}

qsizetype WordList::LongestAt(const QString &text, qsizetype from, qsizetype most) const
{
    // Going from long to short makes the first hit the longest. With m_longest 5, most 3 and 10
    // characters left, it tries 3, 2, 1.
    for (qsizetype length = std::min({m_longest, most, text.size() - from}); length > 0; --length) {
        if (m_words.contains(QStringView(text).mid(from, length).toString()))
            return length;
    }
    return 0;
}

QString UserWordListPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("words.txt"));
}

QString FoldedWordText(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}
