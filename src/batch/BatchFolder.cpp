#include "BatchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "batch/BatchTexts.h"
#include "crawl/Engines.h"
#include "crawl/RunTexts.h"
#include "results/ResultCsv.h"

namespace {

const QString kCsvName = QStringLiteral("results.csv");

// A seed's number as a batch writes it: three digits with leading zeros, more without.
const QString kSeedNumber = QStringLiteral("(?:[0-9]{3}|[1-9][0-9]{3,})");

QRegularExpression SeedFileName()
{
    QStringList files;
    for (const EngineEntry &entry : AllEngines()) {
        files << QRegularExpression::escape(
            QString::fromLatin1(entry.resultFile.data(), qsizetype(entry.resultFile.size())));
    }
    return QRegularExpression(QStringLiteral("^") + kSeedNumber + QStringLiteral("_(?:") +
                              files.join(QLatin1Char('|')) + QStringLiteral(")$"));
}

// Whether a seed's list ends as a run that came to its end does: with the end-time line or the
// error line. A stopped run's list has neither, nor has a list cut short on the disk.
bool ListEnded(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    const QByteArray lineEnd("\r\n");
    if (!bytes.endsWith(lineEnd))
        return false;
    bytes.chop(lineEnd.size());
    const qsizetype before = bytes.lastIndexOf(lineEnd);
    const QByteArray last = before < 0 ? bytes : bytes.sliced(before + lineEnd.size());
    return last.startsWith(QByteArray::fromStdString(kEndTimePrefix)) ||
        last == QByteArray::fromStdString(kErrorLine);
}

}  // namespace

QString SeedListName(int seed, const EngineEntry &entry)
{
    return QStringLiteral("%1_%2").arg(QString::number(seed).rightJustified(3, u'0'),
                                       QString::fromLatin1(entry.resultFile));
}

std::optional<int> FirstUnfinishedSeed(const QString &dir, const std::vector<Seed> &seeds)
{
    const QDir folder(dir);
    for (const Seed &seed : seeds) {
        // A batch passes over a seed that GBK cannot represent and writes nothing for it.
        if (!seed.gbk)
            continue;
        bool any = false;
        for (const EngineEntry &entry : AllEngines()) {
            const QString path = folder.filePath(SeedListName(seed.number, entry));
            if (!QFileInfo::exists(path))
                continue;
            if (!ListEnded(path))
                return seed.number;
            any = true;
        }
        if (!any)
            return seed.number;
    }
    return std::nullopt;
}

QStringList EarlierBatchFiles(const QString &dir)
{
    static const QRegularExpression seedFile = SeedFileName();
    QStringList names;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (name == kCsvName || seedFile.match(name).hasMatch())
            names.append(name);
    }
    return names;
}

bool RemoveFiles(const QString &dir, const QStringList &names, QString &reason)
{
    for (const QString &name : names) {
        QFile file(QDir(dir).filePath(name));
        if (!file.remove()) {
            reason = kFileFailureText.arg(file.fileName(), file.errorString());
            return false;
        }
    }
    return true;
}

std::unique_ptr<FileAppendSink> OpenResultsCsv(const QString &dir, bool resume,
                                               const QStringList &kept, QString &reason)
{
    const QString path = QDir(dir).filePath(kCsvName);
    std::string header(kUtf8Bom);
    header += ResultCsvHeader({kSeedColumnText});
    auto csv = std::make_unique<FileAppendSink>(path);
    QFile earlier(path);
    if (resume && earlier.exists() && earlier.size() > 0) {
        if (!earlier.open(QIODevice::ReadOnly)) {
            reason = kFileFailureText.arg(path, earlier.errorString());
            return nullptr;
        }
        const QByteArray bytes = earlier.readAll();
        const std::optional<std::size_t> length = KeptCsvLength(
            std::string_view(bytes.constData(), std::size_t(bytes.size())), header, kept);
        if (!length) {
            reason = kFileFailureText.arg(path, kNotABatchCsvText);
            return nullptr;
        }
        if (!csv->Open(false, reason) || !csv->CutBack(qint64(*length), reason) ||
            !csv->Sync(reason)) {
            reason = kFileFailureText.arg(path, reason);
            return nullptr;
        }
        return csv;
    }
    // The header goes out at once: a batch that dies in its first second leaves a valid file.
    if (!csv->Open(true, reason) || !AppendWhole(*csv, header, reason)) {
        reason = kFileFailureText.arg(path, reason);
        return nullptr;
    }
    return csv;
}
