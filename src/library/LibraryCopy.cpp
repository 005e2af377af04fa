#include "LibraryCopy.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "library/BatchedInsert.h"
#include "library/KeywordMerge.h"
#include "library/LibraryColumns.h"
#include "library/LibraryConnection.h"
#include "library/LibraryFile.h"
#include "library/LibraryLocation.h"
#include "library/LibraryRights.h"
#include "library/LibrarySchema.h"
#include "library/LibraryTexts.h"
#include "library/SqlColumns.h"
#include "library/SqlDialect.h"
#include "library/StoredValues.h"

namespace {

// Every column of a run, its id first: a copied run is the run as it was recorded.
const std::vector<const Column *> kRunColumns{
    &kId,      &kSession,  &kStarted,        &kEnded,   &kSeed,    &kSeedGbk, &kEngines,
    &kDepth,   &kInterval, &kLowIndexFilter, &kMode,    &kOutcome, &kListed,  &kFiltered,
    &kSkipped, &kRequests, &kKind,           &kRetryOf, &kMachine, &kUserName};
// Records read from FROM at a time: the memory a large run takes while it is copied.
constexpr int kRecordPage = 2000;

const QString kRunIdsSql = QStringLiteral("SELECT id, outcome FROM runs ORDER BY started, id");
const QString kAffectedTableSql = QStringLiteral(
    "CREATE TEMP TABLE IF NOT EXISTS affected_keywords(keyword_gbk {bytes} PRIMARY KEY)");
// A failed page's record stands for the keywords below it, not for its own.
const QString kAffectedSql = QStringLiteral(
    "INSERT INTO affected_keywords(keyword_gbk) SELECT DISTINCT keyword_gbk FROM records "
    "WHERE run = :run AND coalesce(failed_lookup, '') <> 'page' ON CONFLICT DO NOTHING");
// A keyword's row for the merge to fill in; one that TO holds already stays.
const QString kKeywordRowConflict = QStringLiteral(" ON CONFLICT(keyword_gbk) DO NOTHING");

QString Names(const std::vector<const Column *> &columns)
{
    QStringList names;
    for (const Column *column : columns)
        names << column->name;
    return names.join(QStringLiteral(", "));
}

// The version that the library on `db` keeps, or nothing when it cannot be read.
std::optional<int> VersionOf(QSqlDatabase &db)
{
    QSqlQuery query(db);
    const bool read = DialectOf(db) == SqlDialect::Sqlite
        ? query.exec(QStringLiteral("PRAGMA user_version"))
        : query.exec(QStringLiteral("SELECT version FROM ") + kServerVersionTable);
    if (!read || !query.next())
        return std::nullopt;
    return query.value(0).toInt();
}

// The server's connection opened; why not, for the user.
std::optional<QString> OpenServer(QSqlDatabase &db, const LibraryLocation &server)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return kLibraryServerDriverMissing;
    if (!db.open())
        return kLibraryServerUnreachable.arg(server.Display(), db.lastError().text().simplified());
    return std::nullopt;
}

// One side of a copy: a connection of its own, removed when it goes.
class CopySide
{
public:
    CopySide()
        : m_name(QStringLiteral("vornix-library-copy-") +
                 QString::number(QRandomGenerator::system()->generate64(), 16))
    {
    }
    ~CopySide() { QSqlDatabase::removeDatabase(m_name); }
    CopySide(const CopySide &) = delete;
    CopySide &operator=(const CopySide &) = delete;

    QSqlDatabase Db() const { return QSqlDatabase::database(m_name, false); }

    // FROM: read only, as it is; an older library is not brought up to date behind the user's back.
    std::optional<QString> OpenToRead(const QString &library)
    {
        const LocationReading reading = ReadLibraryLocation(library);
        if (!reading.location)
            return CannotWriteLibrary(*reading.problem);
        const LibraryLocation &location = *reading.location;
        const QString shown = location.kind == LibraryLocation::Kind::File
            ? QDir::toNativeSeparators(location.path)
            : location.Display();
        QSqlDatabase db;
        if (location.kind == LibraryLocation::Kind::File) {
            if (!QFileInfo::exists(location.path))
                return kLibraryCannotRead.arg(kLibraryCopyFromMissing.arg(shown));
            if (auto foreign = UnusableLibrary(library))
                return foreign;
            db = LibraryConnection(m_name, location, QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!db.open())
                return kLibraryCannotRead.arg(db.lastError().text());
        } else {
            db = LibraryConnection(m_name, location);
            if (auto problem = OpenServer(db, location))
                return kLibraryCannotRead.arg(*problem);
        }
        const std::optional<int> version = VersionOf(db);
        if (!version || *version == 0)
            return kLibraryCannotRead.arg(kLibraryCopyNoLibrary.arg(shown));
        if (*version > kLibraryVersion)
            return kLibraryCannotRead.arg(kLibraryFromNewerVersion);
        if (*version < kLibraryVersion)
            return kLibraryCannotRead.arg(kLibraryCopyFromOlder.arg(shown));
        return std::nullopt;
    }

    // TO: made, or brought up to date, as any writer's library; refused before anything is
    // copied when its user may not write there.
    std::optional<QString> OpenToWrite(const QString &library)
    {
        const LibraryOpening opening = OpenLibrary(m_name, library);
        if (!opening.usable)
            return opening.problem;
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (const std::optional<QString> missing = MissingRights(db, LibraryNeed::Write))
            return CannotWriteLibrary(*missing);
        return std::nullopt;
    }

private:
    const QString m_name;
};

class Copier
{
public:
    LibraryCopyResult Copy(const QString &from, const QString &to,
                           const std::function<void(int, int)> &progress,
                           const std::function<bool()> &cancelled);

private:
    std::optional<QString> Prepare();
    // The runs of FROM to copy; the others counted in the result.
    std::optional<QString> Choose(std::vector<qint64> &runs);
    // The runs from `first` up to `end` in one transaction of TO, with their keywords' merged
    // rows; stops before a run once `cancelled` says so, and counts what the transaction kept in
    // the result. The error, after which none of these runs is in TO.
    std::optional<QSqlError> CopyTogether(const std::vector<qint64> &runs, std::size_t first,
                                          std::size_t end,
                                          const std::function<void(int, int)> &progress,
                                          const std::function<bool()> &cancelled);
    // One run and its records, its keywords' rows made and noted as affected, inside the
    // transaction; the error. `records`: how many, none when FROM no longer holds the run.
    std::optional<QSqlError> CopyRun(qint64 run, std::optional<qint64> &records);
    std::optional<QSqlError> CopyRecords(qint64 run, qint64 &records);

    // The sides before the queries: the queries go first.
    CopySide m_from;
    CopySide m_to;
    LibraryCopyResult m_result;
    bool m_toEmpty = false;  // TO holds no run yet
    QSqlQuery m_readRun;
    QSqlQuery m_readRecords;
    QSqlQuery m_insertRun;
    QSqlQuery m_affected;
    std::optional<BatchedInsert> m_insertRecords;
    std::optional<BatchedInsert> m_keywordRows;
};

std::optional<QSqlError> Failed(QSqlQuery &query)
{
    return query.lastError().isValid() ? std::optional(query.lastError()) : std::nullopt;
}

std::optional<QString> Copier::Prepare()
{
    QSqlDatabase from = m_from.Db();
    QSqlDatabase to = m_to.Db();
    if (const QSqlError error = RunStatements(to, {SqlIn(DialectOf(to), kAffectedTableSql)});
        error.isValid())
        return CannotWriteLibrary(error.text());
    m_readRun = QSqlQuery(from);
    m_readRecords = QSqlQuery(from);
    m_readRecords.setForwardOnly(true);
    if (!m_readRun.prepare(QStringLiteral("SELECT ") + Names(kRunColumns) +
                           QStringLiteral(" FROM runs WHERE id = :id")))
        return kLibraryCannotRead.arg(m_readRun.lastError().text());
    if (!m_readRecords.prepare(QStringLiteral("SELECT id, ") + Names(kRecordColumns) +
                               QStringLiteral(" FROM records WHERE run = :run AND id > :after "
                                              "ORDER BY id LIMIT %1")
                                   .arg(kRecordPage)))
        return kLibraryCannotRead.arg(m_readRecords.lastError().text());
    const std::pair<QSqlQuery *, QString> writes[] = {
        {&m_insertRun, InsertSql(QStringLiteral("runs"), kRunColumns)},
        {&m_affected, kAffectedSql},
    };
    for (const auto &[query, sql] : writes) {
        *query = QSqlQuery(to);
        if (!query->prepare(sql))
            return CannotWriteLibrary(query->lastError().text());
    }
    m_insertRecords.emplace(to, QStringLiteral("records"), kRecordColumns);
    m_keywordRows.emplace(to, QStringLiteral("keywords"), kNewKeywordColumns, kKeywordRowConflict);
    return std::nullopt;
}

std::optional<QString> Copier::Choose(std::vector<qint64> &runs)
{
    std::unordered_set<qint64> present;
    QSqlQuery there(m_to.Db());
    there.setForwardOnly(true);
    if (!there.exec(QStringLiteral("SELECT id FROM runs")))
        return CannotWriteLibrary(there.lastError().text());
    while (there.next())
        present.insert(there.value(0).toLongLong());
    m_toEmpty = present.empty();
    QSqlQuery here(m_from.Db());
    here.setForwardOnly(true);
    if (!here.exec(kRunIdsSql))
        return kLibraryCannotRead.arg(here.lastError().text());
    const QString running = StoredName(RunOutcome::Running);
    while (here.next()) {
        const qint64 run = here.value(0).toLongLong();
        if (present.contains(run))
            ++m_result.runsPresent;
        else if (here.value(1).toString() == running)
            ++m_result.runsRunning;
        else
            runs.push_back(run);
    }
    if (here.lastError().isValid())
        return kLibraryCannotRead.arg(here.lastError().text());
    return std::nullopt;
}

std::optional<QSqlError> Copier::CopyTogether(const std::vector<qint64> &runs, std::size_t first,
                                              std::size_t end,
                                              const std::function<void(int, int)> &progress,
                                              const std::function<bool()> &cancelled)
{
    QSqlDatabase db = m_to.Db();
    // Immediate on SQLite: a transaction that read first could not take the write lock once the
    // window's writer has written, and would fail instead of waiting.
    const QString begin = DialectOf(db) == SqlDialect::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                                              : QStringLiteral("BEGIN");
    LibraryCopyResult kept;
    std::optional<QSqlError> error;
    if (const QSqlError begun =
            RunStatements(db, {begin, QStringLiteral("DELETE FROM affected_keywords")});
        begun.isValid())
        error = begun;
    for (std::size_t done = first; !error && done < end; ++done) {
        if (done > first && cancelled && cancelled())
            break;
        std::optional<qint64> records;
        error = CopyRun(runs[done], records);
        if (!error && records) {
            ++kept.runsCopied;
            kept.recordsCopied += *records;
        }
        if (!error && progress)
            progress(int(done + 1), int(runs.size()));
    }
    if (!error) {
        if (const QSqlError merged = RecomputeAffectedKeywords(db); merged.isValid())
            error = merged;
        else if (const QSqlError committed = RunStatements(db, {QStringLiteral("COMMIT")});
                 committed.isValid())
            error = committed;
    }
    if (error) {
        RunStatements(db, {QStringLiteral("ROLLBACK")});
        return error;
    }
    m_result.runsCopied += kept.runsCopied;
    m_result.recordsCopied += kept.recordsCopied;
    return std::nullopt;
}

std::optional<QSqlError> Copier::CopyRun(qint64 run, std::optional<qint64> &records)
{
    m_readRun.bindValue(kId.placeholder, run);
    if (!m_readRun.exec())
        return m_readRun.lastError();
    // Deleted from FROM meanwhile: nothing to copy.
    if (!m_readRun.next())
        return Failed(m_readRun);
    for (std::size_t i = 0; i < kRunColumns.size(); ++i)
        m_insertRun.bindValue(kRunColumns[i]->placeholder, m_readRun.value(int(i)));
    m_readRun.finish();
    if (!m_insertRun.exec())
        return m_insertRun.lastError();
    qint64 copied = 0;
    if (auto error = CopyRecords(run, copied))
        return error;
    records = copied;
    return std::nullopt;
}

std::optional<QSqlError> Copier::CopyRecords(qint64 run, qint64 &records)
{
    const QString failedPage = StoredName(Lookup::Page);
    // Where a column is in the read row, after the row's id.
    const auto at = [](const Column &column) {
        return 1 +
            int(std::find(kRecordColumns.begin(), kRecordColumns.end(), &column) -
                kRecordColumns.begin());
    };
    // The run's keywords, each once; a failed page's record stands for the keywords below it,
    // not for its own.
    QHash<QByteArray, QString> keywords;
    qint64 after = -1;
    for (bool more = true; more;) {
        m_readRecords.bindValue(kRun.placeholder, run);
        m_readRecords.bindValue(QStringLiteral(":after"), after);
        if (!m_readRecords.exec())
            return m_readRecords.lastError();
        int read = 0;
        while (m_readRecords.next()) {
            ++read;
            after = m_readRecords.value(0).toLongLong();
            std::vector<QVariant> values;
            values.reserve(kRecordColumns.size());
            for (std::size_t i = 0; i < kRecordColumns.size(); ++i)
                values.push_back(m_readRecords.value(int(i) + 1));
            if (auto error = m_insertRecords->Add(std::move(values)))
                return error;
            ++records;
            if (m_readRecords.value(at(kFailedLookup)).toString() != failedPage)
                keywords.insert(m_readRecords.value(at(kKeywordGbk)).toByteArray(),
                                m_readRecords.value(at(kKeyword)).toString());
        }
        if (auto error = Failed(m_readRecords))
            return error;
        more = read == kRecordPage;
    }
    if (auto error = m_insertRecords->Flush())
        return error;
    for (auto keyword = keywords.cbegin(); keyword != keywords.cend(); ++keyword) {
        if (auto error = m_keywordRows->Add(NewKeywordRow(keyword.key(), keyword.value())))
            return error;
    }
    if (auto error = m_keywordRows->Flush())
        return error;
    m_affected.bindValue(kRun.placeholder, run);
    if (!m_affected.exec())
        return m_affected.lastError();
    return std::nullopt;
}

LibraryCopyResult Copier::Copy(const QString &from, const QString &to,
                               const std::function<void(int, int)> &progress,
                               const std::function<bool()> &cancelled)
{
    std::optional<QString> problem = m_from.OpenToRead(from);
    if (!problem)
        problem = m_to.OpenToWrite(to);
    if (problem) {
        m_result.problem = problem;
        return m_result;
    }
    m_result.opened = true;
    std::vector<qint64> runs;
    problem = Prepare();
    if (!problem)
        problem = Choose(runs);
    // Into a library that holds no run yet, all runs go in one transaction, their merged rows
    // made once at its end: merging run by run reads a keyword's records again for every run
    // that holds it, which made moving a large library to a new server take hours. A failure
    // then leaves TO empty, as it was. Elsewhere a run a transaction, so that a failure keeps the
    // runs before it.
    const std::size_t together = m_toEmpty ? runs.size() : 1;
    for (std::size_t first = 0; !problem && first < runs.size(); first += together) {
        if (cancelled && cancelled())
            break;
        if (auto error = CopyTogether(runs, first, std::min(runs.size(), first + together),
                                      progress, cancelled))
            problem = CannotWriteLibrary(error->text());
    }
    // A server plans its queries by what it has read of the tables: on tables just filled from
    // nothing, until its own analysis comes round, the window's first rows took 0.6 s instead of
    // 30 ms. A server that refuses (the user owns no table) plans as before.
    if (QSqlDatabase db = m_to.Db();
        m_toEmpty && m_result.runsCopied > 0 && DialectOf(db) == SqlDialect::PostgreSql)
        RunStatements(db, {QStringLiteral("ANALYZE runs, records, keywords")});
    m_result.problem = problem;
    return m_result;
}

}  // namespace

LibraryCopyResult CopyLibrary(const QString &from, const QString &to,
                              const std::function<void(int done, int total)> &progress,
                              const std::function<bool()> &cancelled)
{
    Copier copier;
    return copier.Copy(from, to, progress, cancelled);
}
