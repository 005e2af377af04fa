#include "ListingMode.h"

#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "app/KeywordTableSource.h"
#include "library/KeywordGroups.h"
#include "library/LibraryFile.h"
#include "library/LibraryLocation.h"
#include "library/LibraryPath.h"
#include "library/LibraryView.h"
#include "results/TableCsv.h"
#include "results/TableText.h"
#include "results/TableXlsx.h"

namespace {

constexpr int kNotWrittenStatus = 1;
constexpr int kUnusableStatus = 2;

void Say(QTextStream &err, const QString &line)
{
    err << QStringLiteral("vornix: ") << line << '\n';
    err.flush();
}

// Why the library cannot be read, or nothing. A file that is not there is not made: a typo in
// --library would otherwise leave an empty library behind and list nothing.
std::optional<QString> UnreadableLibrary(const QString &path)
{
    if (auto refusal = UnusableLibrary(path))
        return refusal;
    const LocationReading reading = ReadLibraryLocation(path);
    if (reading.problem)
        return reading.problem;
    if (reading.location && reading.location->kind == LibraryLocation::Kind::File &&
        !QFileInfo::exists(reading.location->path))
        return QStringLiteral("No keyword library at '%1'.")
            .arg(QDir::toNativeSeparators(reading.location->path));
    return std::nullopt;
}

// The library of the options opened for reading, or none, said on `err`.
std::unique_ptr<const LibraryView> OpenView(const ListingOptions &options, QTextStream &err)
{
    const QString path = options.library.isEmpty() ? LibraryPath() : options.library;
    if (const auto problem = UnreadableLibrary(path)) {
        Say(err, *problem);
        return nullptr;
    }
    auto view = std::make_unique<const LibraryView>(path);
    if (!view->Usable()) {
        Say(err, view->Problem().value_or(QString()));
        return nullptr;
    }
    return view;
}

KeywordFilter FilterOf(const ListingOptions &options)
{
    KeywordFilter filter;
    filter.words = options.filter;
    return filter;
}

}  // namespace

TableSave TableSaveFor(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return SaveTableCsv;
    if (suffix == QLatin1String("xlsx"))
        return SaveTableXlsx;
    if (suffix == QLatin1String("txt"))
        return SaveTableText;
    return nullptr;
}

int RunExport(const ListingOptions &options, const ByteSink &data, QTextStream &err)
{
    const std::unique_ptr<const LibraryView> view = OpenView(options, err);
    if (!view)
        return kUnusableStatus;
    KeywordRows rows = view->Keywords({}, FilterOf(options), KeywordOrder{});
    TableSource table = KeywordTableSource(*view, rows);
    qint64 written = 0;
    table.next = [next = table.next, &written](std::vector<TableCell> &row) {
        if (!next(row))
            return false;
        ++written;
        return true;
    };
    QString reason;
    if (options.out.isEmpty()) {
        if (!WriteTableCsv(data, table, reason)) {
            Say(err, reason);
            return kNotWrittenStatus;
        }
        return 0;
    }
    const TableSave save = TableSaveFor(options.out);
    const QString shown = QDir::toNativeSeparators(options.out);
    if (!save || !save(options.out, table, reason)) {
        Say(err, QStringLiteral("'%1' was not written: %2").arg(shown, reason));
        return kNotWrittenStatus;
    }
    if (!options.quiet)
        Say(err,
            QStringLiteral("%1 keywords written to '%2'.").arg(QString::number(written), shown));
    return 0;
}

int RunGroups(const ListingOptions &options, const ByteSink &data, QTextStream &err)
{
    const std::unique_ptr<const LibraryView> view = OpenView(options, err);
    if (!view)
        return kUnusableStatus;
    const KeywordWords words;
    KeywordGroups groups(words);
    KeywordRows rows = view->Keywords({}, FilterOf(options), KeywordOrder{});
    while (rows.Next()) {
        const QVariant index = rows.Value(int(KeywordColumn::IndexValue));
        groups.Add(rows.Value(int(KeywordColumn::Keyword)).toString(),
                   index.isNull() ? std::nullopt : std::optional<qint64>(index.toLongLong()));
    }
    if (const auto problem = rows.Problem()) {
        Say(err, *problem);
        return kUnusableStatus;
    }
    const std::vector<WordGroup> sorted =
        groups.Sorted(options.limit ? std::optional<qint64>(*options.limit) : std::nullopt);
    auto at = sorted.cbegin();
    const TableSource table{
        {QStringLiteral("词根"), QStringLiteral("关键字数"), QStringLiteral("指数合计")},
        [&](std::vector<TableCell> &row) {
            if (at == sorted.cend())
                return false;
            row = {at->word, at->keywords, at->indexSum};
            ++at;
            return true;
        }};
    QString reason;
    WriteTableCsv(data, table, reason);
    return 0;
}
