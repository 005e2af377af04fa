#include "WriterConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

#include "crawl/GbkText.h"
#include "library/LibraryColumns.h"
#include "library/LibraryFile.h"
#include "library/LibraryRights.h"
#include "library/RunMaker.h"
#include "library/SqlColumns.h"
#include "library/SqlDialect.h"
#include "library/StoredValues.h"

namespace {

const QString kRuns = QStringLiteral("runs");
const QString kRecords = QStringLiteral("records");

// The writer waits for another program's write lock this long at a time, then looks whether its
// owner has given up on it before it tries again.
constexpr int kBusyTimeoutMs = 200;

// The writer's page cache on a file, in KiB.
constexpr int kCacheKiB = 1024;

QVariant Bytes(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes);
}

std::optional<QSqlError> Exec(QSqlQuery &query)
{
    if (query.exec())
        return std::nullopt;
    return query.lastError();
}

std::optional<QString> Prepared(QSqlQuery &query, const QString &sql)
{
    if (query.prepare(sql))
        return std::nullopt;
    return query.lastError().text();
}

// Whether a statement on a server failed because the connection is gone: libpq names no SQLSTATE
// for a connection it lost, the server class 08 for a connection exception and 57P01 to 57P03
// when it shut down or ended the connection.
bool ConnectionLost(const QSqlDatabase &db, const QSqlError &error)
{
    if (DialectOf(db) != SqlDialect::PostgreSql)
        return false;
    const QString code = error.nativeErrorCode();
    return code.isEmpty() || code.startsWith(QStringLiteral("08")) ||
        code.startsWith(QStringLiteral("57P"));
}

// A run whose end was never written counts what its records say it found, as its end would
// have; a failed page's record is no keyword of it.
QString InterruptedCountsSql()
{
    QStringList counts;
    const std::pair<const Column *, RecordStatus> columns[] = {
        {&kListed, RecordStatus::Listed},
        {&kFiltered, RecordStatus::Filtered},
        {&kSkipped, RecordStatus::Skipped},
    };
    for (const auto &[column, status] : columns) {
        counts << QStringLiteral("%1 = (SELECT count(*) FROM records WHERE run = runs.id "
                                 "AND status = '%2' AND (failed_lookup IS NULL "
                                 "OR failed_lookup <> '%3'))")
                      .arg(column->name, StoredName(status), StoredName(Lookup::Page));
    }
    return counts.join(QStringLiteral(", "));
}

// Runs the server's advisory lock function `function` (pg_advisory_lock, ...) on the key of a
// writer's session.
std::optional<QSqlError> OnSessionLock(QSqlQuery &query, const QString &function,
                                       const QString &session)
{
    if (!query.prepare(QStringLiteral("SELECT ") + function +
                       QStringLiteral("(hashtextextended(:session, 0))")))
        return query.lastError();
    query.bindValue(kSession.placeholder, session);
    return Exec(query);
}

}  // namespace

WriterConnection::WriterConnection(const QString &path, const QString &options,
                                   const QString &session)
    : m_path(path)
    , m_name(QStringLiteral("vornix-library-writer-") + session)
    , m_session(session)
    , m_maker(ThisMaker())
{
    const LibraryOpening opening = OpenLibrary(m_name, path, options, LibraryCheck::Pages);
    m_problem = opening.problem;
    m_busy = opening.busy;
    if (!opening.usable)
        return;
    m_db = QSqlDatabase::database(m_name, false);
    if (const auto error = Prepare()) {
        m_problem = CannotWriteLibrary(*error);
        return;
    }
    m_usable = true;
}

WriterConnection::~WriterConnection()
{
    if (m_db.isOpen() && DialectOf(m_db) == SqlDialect::Sqlite) {
        // Folded back now, the journal does not grow from one session to the next; a reader
        // that holds it open only makes this a no-op.
        QSqlQuery checkpoint(m_db);
        checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // Every query and handle of the connection must be gone before it is removed.
    for (QSqlQuery *query : {&m_transaction, &m_insertRun, &m_endRun})
        *query = QSqlQuery();
    m_insertRecords.reset();
    m_keywordRows = KeywordRowWriter();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QString WriterConnection::LockName(const QString &path, const QString &session)
{
    return path + QStringLiteral(".writer-") + session + QStringLiteral(".lock");
}

std::optional<QString> WriterConnection::Prepare()
{
    for (QSqlQuery *query : {&m_transaction, &m_insertRun, &m_endRun})
        *query = QSqlQuery(m_db);
    // A server answers each statement over the network, SQLite with a function call: many rows
    // to a statement cut what keeping costs a batch on a server by about a third, and on a file
    // only added statements to compile and memory to hold them.
    m_insertRecords.emplace(
        m_db, kRecords, kRecordColumns, QString(),
        DialectOf(m_db) == SqlDialect::Sqlite ? 1 : BatchedInsert::kRowsPerStatement);
    if (DialectOf(m_db) == SqlDialect::Sqlite) {
        QSqlQuery pragma(m_db);
        if (!pragma.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs)))
            return pragma.lastError().text();
        // The writer reads little but the pages it changes: half SQLite's usual cache is as
        // fast here, and a batch's memory grows a megabyte less.
        if (!pragma.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKiB)))
            return pragma.lastError().text();
    } else if (auto error = HoldSessionLock()) {
        return error;
    } else if (auto missing = MissingRights(m_db, LibraryNeed::Write)) {
        // Said before a run is written, not at its first commit.
        return missing;
    }
    const std::pair<QSqlQuery *, QString> statements[] = {
        {&m_insertRun,
         InsertSql(kRuns,
                   {&kId, &kSession, &kStarted, &kSeed, &kSeedGbk, &kEngines, &kDepth, &kInterval,
                    &kLowIndexFilter, &kMode, &kOutcome, &kKind, &kRetryOf, &kMachine,
                    &kUserName})},
        {&m_endRun,
         UpdateSql(kRuns, {&kEnded, &kOutcome, &kListed, &kFiltered, &kSkipped, &kRequests}, kId)},
    };
    for (const auto &[query, sql] : statements) {
        if (auto error = Prepared(*query, sql))
            return error;
    }
    return m_keywordRows.Prepare(m_db);
}

std::optional<QString> WriterConnection::HoldSessionLock()
{
    QSqlQuery lock(m_db);
    if (auto error = OnSessionLock(lock, QStringLiteral("pg_advisory_lock"), m_session))
        return error->text();
    return std::nullopt;
}

std::optional<WriteFailure> WriterConnection::MarkInterrupted()
{
    QSqlQuery running(m_db);
    if (auto error = Prepared(running,
                              QStringLiteral("SELECT DISTINCT session FROM runs "
                                             "WHERE outcome = 'running' "
                                             "AND session <> :session")))
        return WriteFailure{*error};
    running.bindValue(kSession.placeholder, m_session);
    if (!running.exec())
        return WriteFailure{running.lastError().text(), LockedByAnother(running.lastError())};
    QStringList sessions;
    while (running.next())
        sessions << running.value(0).toString();
    running.finish();
    const bool onFile = DialectOf(m_db) == SqlDialect::Sqlite;
    QStringList ended;
    for (const QString &session : sessions) {
        bool gone = false;
        if (onFile) {
            gone = FileSessionEnded(session);
        } else if (auto error = ServerSessionEnded(session, gone)) {
            return WriteFailure{error->text(), LockedByAnother(*error)};
        }
        if (gone)
            ended << session;
    }
    QSqlQuery mark(m_db);
    if (auto error = Prepared(mark,
                              QStringLiteral("UPDATE runs SET outcome = 'interrupted', ") +
                                  InterruptedCountsSql() +
                                  QStringLiteral(" WHERE session = :session "
                                                 "AND outcome = 'running'")))
        return WriteFailure{*error};
    for (const QString &session : ended) {
        mark.bindValue(kSession.placeholder, session);
        if (!mark.exec())
            return WriteFailure{mark.lastError().text(), LockedByAnother(mark.lastError())};
    }
    if (onFile)
        RemoveEndedLockFiles();
    return std::nullopt;
}

bool WriterConnection::FileSessionEnded(const QString &session) const
{
    QLockFile other(LockName(m_path, session));
    other.setStaleLockTime(0);
    // Taken: its program is gone. The lock goes with `other`.
    return other.tryLock(0);
}

std::optional<QSqlError> WriterConnection::ServerSessionEnded(const QString &session, bool &ended)
{
    // Free only once the connection of the session's writer is gone: the server ends a
    // connection's locks with it, however its program ended.
    QSqlQuery lock(m_db);
    if (auto error = OnSessionLock(lock, QStringLiteral("pg_try_advisory_lock"), session))
        return error;
    ended = lock.next() && lock.value(0).toBool();
    if (!ended)
        return std::nullopt;
    lock.finish();
    return OnSessionLock(lock, QStringLiteral("pg_advisory_unlock"), session);
}

// Lock files of sessions without a running run, left by programs that are gone.
void WriterConnection::RemoveEndedLockFiles() const
{
    const QFileInfo library(m_path);
    const QStringList left = library.dir().entryList(
        {library.fileName() + QStringLiteral(".writer-*.lock")}, QDir::Files | QDir::Hidden);
    for (const QString &name : left) {
        QLockFile other(library.dir().filePath(name));
        other.setStaleLockTime(0);
        if (name != QFileInfo(LockName(m_path, m_session)).fileName() && other.tryLock(0))
            other.unlock();
    }
}

std::optional<WriteFailure> WriterConnection::Write(const std::vector<LibraryWork> &work)
{
    std::optional<QSqlError> error = Transaction(BeginWriteSql(DialectOf(m_db)));
    m_totals.Clear();
    m_insertRecords->Discard();
    for (auto item = work.begin(); !error && item != work.end(); ++item)
        error = std::visit([this](const auto &w) { return Write(w); }, *item);
    if (!error)
        error = m_insertRecords->Flush();
    if (!error && !m_totals.Empty())
        error = m_keywordRows.Write(m_totals);
    if (!error)
        error = Transaction(QStringLiteral("COMMIT"));
    if (!error)
        return std::nullopt;
    Transaction(QStringLiteral("ROLLBACK"));
    return WriteFailure{error->text(), LockedByAnother(*error), ConnectionLost(m_db, *error)};
}

// Not prepared: PostgreSQL prepares no transaction statements.
std::optional<QSqlError> WriterConnection::Transaction(const QString &statement)
{
    if (m_transaction.exec(statement))
        return std::nullopt;
    return m_transaction.lastError();
}

std::optional<QSqlError> WriterConnection::Write(const RunBegun &begun)
{
    const RunInfo &info = begun.info;
    m_insertRun.bindValue(kId.placeholder, qint64(begun.run));
    m_insertRun.bindValue(kSession.placeholder, m_session);
    m_insertRun.bindValue(kMachine.placeholder, m_maker.machine);
    m_insertRun.bindValue(kUserName.placeholder, m_maker.user);
    m_insertRun.bindValue(kStarted.placeholder, info.started.toMSecsSinceEpoch());
    m_insertRun.bindValue(kSeed.placeholder, FromGbk(info.seed));
    m_insertRun.bindValue(kSeedGbk.placeholder, Bytes(info.seed));
    m_insertRun.bindValue(kEngines.placeholder, MaskOf(info.engines));
    m_insertRun.bindValue(kDepth.placeholder, info.depth);
    m_insertRun.bindValue(kInterval.placeholder, info.interval);
    m_insertRun.bindValue(kLowIndexFilter.placeholder, int(info.lowIndexFilter));
    m_insertRun.bindValue(kMode.placeholder, StoredName(info.mode));
    m_insertRun.bindValue(kOutcome.placeholder, StoredName(RunOutcome::Running));
    m_insertRun.bindValue(kKind.placeholder, StoredName(info.kind));
    if (info.kind == RunKind::Refresh)
        m_refreshRuns.insert(begun.run);
    m_insertRun.bindValue(kRetryOf.placeholder,
                          info.retryOf ? QVariant(qint64(*info.retryOf)) : QVariant());
    return Exec(m_insertRun);
}

std::optional<QSqlError> WriterConnection::Write(const RecordFound &found)
{
    const ResultRecord &record = found.record;
    const QString keyword = FromGbk(record.keyword);
    // The seed has no origin: an empty text, never NULL.
    QString origin = OriginText(record);
    if (origin.isNull())
        origin = QStringLiteral("");
    // Only what a page showed is a value; a stand-in is stored as unknown.
    const std::optional<std::int32_t> index =
        record.indexMeasured ? std::optional(record.indexValue) : std::nullopt;
    const std::optional<std::int32_t> pages =
        record.pageCountMeasured ? record.pageCount : std::nullopt;
    const std::optional<FailureCause> &cause = record.cause;
    // In the order of kRecordColumns.
    if (auto error = m_insertRecords->Add(
            {qint64(found.run), EngineBit(record.engine), record.level, keyword,
             Bytes(record.keyword), index ? QVariant(*index) : QVariant(),
             pages ? QVariant(*pages) : QVariant(), origin, StoredName(record.status),
             cause ? QVariant(StoredName(cause->kind)) : QVariant(),
             cause ? QVariant(cause->status) : QVariant(),
             cause ? Bytes(cause->address) : QVariant(), cause ? Bytes(cause->detail) : QVariant(),
             record.failedLookup ? QVariant(StoredName(*record.failedLookup)) : QVariant(),
             qint64(found.found)}))
        return error;
    // A failed page's record stands for the keywords below it, not for its own keyword.
    if (record.failedLookup == Lookup::Page)
        return std::nullopt;
    m_totals.Add({record.keyword, keyword, index, pages, EngineBit(record.engine), record.level,
                  record.status == RecordStatus::Listed, found.found, origin,
                  !m_refreshRuns.contains(found.run)});
    return std::nullopt;
}

std::optional<QSqlError> WriterConnection::Write(const RunEnded &ended)
{
    m_endRun.bindValue(kEnded.placeholder, qint64(ended.ended));
    m_endRun.bindValue(kOutcome.placeholder, StoredName(ended.outcome));
    m_endRun.bindValue(kListed.placeholder, ended.counts.listed);
    m_endRun.bindValue(kFiltered.placeholder, ended.counts.filtered);
    m_endRun.bindValue(kSkipped.placeholder, ended.counts.skipped);
    m_endRun.bindValue(kRequests.placeholder, ended.counts.requests);
    m_endRun.bindValue(kId.placeholder, qint64(ended.run));
    return Exec(m_endRun);
}
