/*
 * Reads a library's runs, keywords and trends, and deletes runs, through one named Qt connection
 * that the constructor opens and the destructor removes. Most reads go through Prepared, which
 * runs nothing on an unusable library, and then hand the query's error to the caller's `problem`.
 * DeleteRuns works in small transactions that keep the merged keywords in step with the records.
 * Qt ties a connection to the thread that opened it, so the view is used there; only the functions
 * that Interrupter and Canceller give back are for calling from another thread.
 */
#include "LibraryView.h"

#include <chrono>
#include <memory>
#include <thread>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include "library/KeywordMerge.h"
#include "library/LibraryFile.h"
#include "library/LibraryTexts.h"
#include "library/ServerStatement.h"
#include "library/SqlDialect.h"
#include "library/SqliteStatement.h"

#ifdef VORNIX_DIRECT_SQL
#include <libpq-fe.h>
#include <sqlite3.h>
#endif

namespace {

// A transaction of a delete takes at most this many records, a few milliseconds of work.
constexpr int kDeleteChunk = 500;

// Runs reads these columns by position, so a change to their order or number must be made there
// too. The id settles the order of runs started in the same millisecond.
const QString kRunsSql = QStringLiteral(
    "SELECT id, started, seed, engines, mode, outcome, listed, filtered, skipped, requests, "
    "kind, retry_of, machine, user_name FROM runs ORDER BY started DESC, id DESC");

// Of a run's records, the last found gives its value; a record without a measured value has none.
const QString kTrendSql = QStringLiteral(
    "SELECT ru.started, r.index_value FROM records r JOIN runs ru ON ru.id = r.run "
    "WHERE r.keyword_gbk = :keyword AND r.index_value IS NOT NULL AND NOT EXISTS ("
    "SELECT 1 FROM records l WHERE l.keyword_gbk = r.keyword_gbk AND l.run = r.run "
    "AND l.index_value IS NOT NULL AND (l.found > r.found OR (l.found = r.found AND l.id > r.id))) "
    "ORDER BY ru.started, ru.id");

const QString kCountSql = QStringLiteral("SELECT count(*) FROM ({select}) AS counted");

// Written for both engines (SqlDialect.h): unqualified names find the temporary tables first.
const QString kDeleteSql[] = {
    QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS doomed_records(id {int} PRIMARY KEY)"),
    QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS affected_keywords("
                   "keyword_gbk {bytes} PRIMARY KEY)"),
};
// One chunk, in this order: the temporary tables outlive a transaction, so the last chunk's rows
// go first; the keywords are noted while their records still exist, since afterwards nothing would
// tell which ones to compute again. The delete of the records stays last, because DeleteRuns reads
// its row count.
const QString kChunkSql[] = {
    QStringLiteral("DELETE FROM doomed_records"),
    QStringLiteral("DELETE FROM affected_keywords"),
    QStringLiteral("INSERT INTO doomed_records SELECT id FROM records WHERE run = :run "
                   "LIMIT :chunk"),
    QStringLiteral("INSERT INTO affected_keywords SELECT keyword_gbk FROM records "
                   "WHERE id IN (SELECT id FROM doomed_records) ON CONFLICT DO NOTHING"),
    QStringLiteral("DELETE FROM records WHERE id IN (SELECT id FROM doomed_records)"),
};
// The run stays while it has any record, so that no record is left without its run.
const QString kDeleteRunSql = QStringLiteral("DELETE FROM runs WHERE id = :run AND NOT EXISTS "
                                             "(SELECT 1 FROM records WHERE run = :run)");

QDateTime FromMs(const QVariant &value)
{
    return QDateTime::fromMSecsSinceEpoch(value.toLongLong());
}

void Say(std::optional<QString> *problem, const std::optional<QString> &text)
{
    if (problem)
        *problem = text;
}

}  // namespace

std::optional<QString> ReadProblem(const QSqlQuery &query)
{
    if (!query.lastError().isValid())
        return std::nullopt;
    return kLibraryCannotRead.arg(query.lastError().text());
}

// Qt keeps connections by name for the whole process, and adding one under a name in use replaces
// the older one; the random part keeps several views apart.
LibraryView::LibraryView(const QString &path, const QString &options)
    : m_name(QStringLiteral("vornix-library-view-") +
             QString::number(QRandomGenerator::system()->generate64(), 16))
{
    const LibraryOpening opening = OpenLibrary(m_name, path, options);
    m_usable = opening.usable;
    m_problem = opening.problem;
}

LibraryView::~LibraryView()
{
    // Queries on this connection must be gone by now, or Qt warns that it is still in use; rows
    // from Keywords must therefore not outlive the view.
    QSqlDatabase::removeDatabase(m_name);
}

std::vector<RunSummary> LibraryView::Runs(std::optional<QString> *problem) const
{
    std::vector<RunSummary> runs;
    QSqlQuery query = Prepared({kRunsSql, {}});
    while (query.next()) {
        // A mode, outcome or kind whose stored name is not recognised still gives a row, shown as
        // Window, Interrupted or Crawl.
        runs.push_back({
            query.value(0).toLongLong(),
            FromMs(query.value(1)),
            query.value(2).toString(),
            query.value(3).toUInt(),
            RunModeNamed(query.value(4).toString()).value_or(RunMode::Window),
            RunOutcomeNamed(query.value(5).toString()).value_or(RunOutcome::Interrupted),
            {query.value(6).toInt(), query.value(7).toInt(), query.value(8).toInt(),
             query.value(9).toInt()},
            RunKindNamed(query.value(10).toString()).value_or(RunKind::Crawl),
            query.value(11).isNull() ? std::nullopt
                                     : std::optional<RunId>(query.value(11).toLongLong()),
            {query.value(12).toString(), query.value(13).toString()},
        });
    }
    // next() is false both at the end and on an error, so only the query's error tells a full list
    // from one cut short.
    Say(problem, ReadProblem(query));
    return runs;
}

KeywordRows LibraryView::Keywords(const std::vector<RunId> &runs, const KeywordFilter &filter,
                                  const KeywordOrder &order) const
{
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    return KeywordRows(db, KeywordSelect(DialectOf(db), runs, filter, order), kKeywordPageRows);
}

std::optional<qint64> LibraryView::CountKeywords(const std::vector<RunId> &runs,
                                                 const KeywordFilter &filter,
                                                 std::optional<QString> *problem) const
{
    // The count needs no order, so a default one is passed; the values bound for the filter stay
    // in `select` and serve the wrapped statement.
    BoundSql select = KeywordSelect(Dialect(), runs, filter, {});
    select.sql = QString(kCountSql).replace(QStringLiteral("{select}"), select.sql);
    QSqlQuery query = Prepared(select);
    const bool counted = query.next();
    Say(problem, ReadProblem(query));
    // A count always gives one row, even a count of 0, so no row means that the query did not run
    // or failed.
    return counted ? std::optional<qint64>(query.value(0).toLongLong()) : std::nullopt;
}

// Gives at most one point per run. If a run holds the keyword with 50 found at time 100, 70 at 200
// and no value at 300, its point is 70, placed at the run's start.
std::vector<IndexPoint> LibraryView::IndexTrend(const QByteArray &keywordGbk,
                                                std::optional<QString> *problem) const
{
    QSqlQuery query = Prepared({kTrendSql, {{QStringLiteral(":keyword"), keywordGbk}}});
    std::vector<IndexPoint> points;
    while (query.next())
        points.push_back({FromMs(query.value(0)), query.value(1).toLongLong()});
    Say(problem, ReadProblem(query));
    return points;
}

// `select` must give the GBK bytes, the level and the engine bits as its first three columns, in
// that order.
std::vector<SavedKeyword> LibraryView::SavedKeywords(const BoundSql &select,
                                                     std::optional<QString> *problem) const
{
    QSqlQuery query = Prepared(select);
    std::vector<SavedKeyword> keywords;
    while (query.next())
        keywords.push_back(SavedKeywordOf(query.value(0), query.value(1), query.value(2)));
    Say(problem, ReadProblem(query));
    return keywords;
}

// Deletes each run in chunks of kDeleteChunk records, each a transaction of its own. `stop` is
// looked at only between chunks: what was committed stays deleted, the rest stays in place, and
// the result is still true. After an error the earlier chunks stay deleted as well.
bool LibraryView::DeleteRuns(const std::vector<RunId> &runs, const std::atomic<bool> *stop)
{
    if (!m_usable)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const SqlDialect dialect = DialectOf(db);
    // Made once per connection, before any transaction; if this fails, `error` keeps the loops
    // below from doing anything.
    QSqlError error =
        RunStatements(db, {SqlIn(dialect, kDeleteSql[0]), SqlIn(dialect, kDeleteSql[1])});
    QSqlQuery query(db);
    // Does nothing once an error is set, so the statements after a failure, COMMIT included, are
    // skipped and the first error is the one reported.
    const auto exec = [&](const QString &sql, const QVariantMap &values) {
        if (error.isValid())
            return;
        // Without values not prepared: PostgreSQL prepares no transaction statements.
        if (values.isEmpty() ? !query.exec(sql) : !ExecBound(query, {sql, values}))
            error = query.lastError();
    };
    for (const RunId run : runs) {
        const QVariantMap values{{QStringLiteral(":run"), qint64(run)},
                                 {QStringLiteral(":chunk"), kDeleteChunk}};
        bool left = true;
        while (left && !error.isValid() && !(stop && stop->load())) {
            QElapsedTimer took;
            took.start();
            exec(BeginWriteSql(dialect), {});
            // Only the statement that picks the records has placeholders; the others get no values
            // and so run unprepared.
            for (const QString &statement : kChunkSql)
                exec(statement,
                     statement.contains(QStringLiteral(":run")) ? values : QVariantMap());
            // The run's last records gone, the run goes in the same transaction.
            if (!error.isValid() && query.numRowsAffected() < kDeleteChunk) {
                // Fewer records than a full chunk means none are left: 1200 records go as 500, 500
                // and 200, and the run goes with the 200. With exactly 1000, a third pass deletes
                // no records and then the run.
                exec(kDeleteRunSql, {{QStringLiteral(":run"), qint64(run)}});
                left = false;
            }
            // Before the commit, so that other connections never see the records gone while the
            // merged keywords still count them.
            if (!error.isValid())
                error = RecomputeAffectedKeywords(db);
            exec(QStringLiteral("COMMIT"), {});
            if (error.isValid()) {
                // On a query of its own, since `exec` does nothing after an error. Without it the
                // connection would stay inside the failed transaction.
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                break;
            }
            // As long again without the lock: a writer waiting on it gets its turn.
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::max<qint64>(took.elapsed(), 5)));
        }
    }
    if (error.isValid()) {
        m_problem = CannotWriteLibrary(error.text());
        return false;
    }
    return true;
}

std::optional<QString> LibraryView::MissingRights(LibraryNeed need) const
{
    if (!m_usable)
        return m_problem;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    // The :: is needed: inside the class the plain name means this method.
    return ::MissingRights(db, need);
}

SqlDialect LibraryView::Dialect() const
{
    return DialectOf(QSqlDatabase::database(m_name, false));
}

// The function holds the bare SQLite handle, so it must not be called once the view is destroyed.
// Without such a handle it does nothing.
std::function<void()> LibraryView::Interrupter() const
{
#ifdef VORNIX_DIRECT_SQL
    sqlite3 *db = m_usable ? SqliteHandle(QSqlDatabase::database(m_name, false)) : nullptr;
    if (db)
        return [db] { sqlite3_interrupt(db); };
#endif
    return [] {};
}

std::function<void()> LibraryView::Canceller() const
{
#ifdef VORNIX_DIRECT_SQL
    PGconn *connection = m_usable ? ServerHandle(QSqlDatabase::database(m_name, false)) : nullptr;
    if (connection) {
        // The cancel object has its own copy of what it takes to reach the server, so it may be
        // used from another thread and even after the connection has closed. The shared pointer
        // frees it when the last function or thread holding it is done.
        const std::shared_ptr<PGcancel> cancel(PQgetCancel(connection), PQfreeCancel);
        if (!cancel)
            return [] {};
        // A cancel is a connection of its own to the server, which may take as long as the
        // server takes to answer: it goes on a thread of its own so that the caller does not
        // wait. A cancel that arrives while nothing runs is ignored by the server.
        return [cancel] {
            std::thread([cancel] {
                char error[256];
                PQcancel(cancel.get(), error, int(sizeof error));
            }).detach();
        };
    }
#endif
    // Without a server connection this is the SQLite interrupt, so a caller can use Canceller for
    // either kind of library.
    return Interrupter();
}

// On an unusable library the query comes back unexecuted: its next() is false, and callers end up
// with empty results.
QSqlQuery LibraryView::Prepared(const BoundSql &statement) const
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    if (!m_usable)
        return query;
    // On a server the rows come whole: its driver drops the rows of a forward-only query not yet
    // fetched once the connection runs another statement. These reads are small, or read whole.
    query.setForwardOnly(Dialect() == SqlDialect::Sqlite);
    ExecBound(query, statement);
    return query;
}

SavedKeyword SavedKeywordOf(const QVariant &gbk, const QVariant &level, const QVariant &engines)
{
    const std::vector<Engine> found = EnginesIn(EngineMask(engines.toUInt()));
    // One engine is kept of those in the mask, the first that EnginesIn lists; an empty mask falls
    // back to Baidu.
    return {gbk.toByteArray().toStdString(), level.toInt(),
            found.empty() ? Engine::Baidu : found.front()};
}
