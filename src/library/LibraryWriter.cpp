#include "LibraryWriter.h"

#include <limits>
#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <utility>

#include <QDateTime>
#include <QElapsedTimer>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "crawl/GbkText.h"
#include "library/ChineseSortKey.h"
#include "library/KeywordMerge.h"
#include "library/LibraryFile.h"
#include "library/StoredValues.h"

namespace {

// How long one transaction may go on taking work: what a crash can lose, and how long another
// program may have to wait for the file.
constexpr qint64 kTransactionMs = 1000;

// Held by a writer while it lives; a running run whose writer's lock can be taken was left by a
// program that ended without saying.
QString SessionLockName(const QString &path, const QString &session)
{
    return path + QStringLiteral(".writer-") + session + QStringLiteral(".lock");
}

std::optional<QString> Exec(QSqlQuery &query, std::initializer_list<QVariant> values)
{
    int position = 0;
    for (const QVariant &value : values)
        query.bindValue(position++, value);
    if (query.exec())
        return std::nullopt;
    return query.lastError().text();
}

QVariant Bytes(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes);
}

}  // namespace

// The writer thread's connection and its statements, prepared once.
class LibraryWriter::Connection
{
public:
    Connection(const QString &path, const QString &options, const QString &session)
        : m_name(QStringLiteral("vornix-library-writer-") + session)
        , m_session(session)
        , m_lock(SessionLockName(path, session))
    {
        const LibraryOpening opening = OpenLibrary(m_name, path, options);
        m_problem = opening.problem;
        if (!opening.usable)
            return;
        // Without the lock (a folder that takes no new files) the writer still writes; another
        // program would then take its running runs for interrupted ones.
        m_lock.setStaleLockTime(0);
        m_lock.tryLock(0);
        m_usable = true;
        m_db = QSqlDatabase::database(m_name, false);
        for (QSqlQuery *query : {&m_insertRun, &m_insertRecord, &m_upsertKeyword, &m_endRun})
            *query = QSqlQuery(m_db);
        m_insertRun.prepare(QStringLiteral(
            "INSERT INTO runs(id, session, started, seed, seed_gbk, engines, depth, interval, "
            "low_index_filter, mode, outcome) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'running')"));
        m_insertRecord.prepare(QStringLiteral(
            "INSERT INTO records(run, engine, level, keyword, keyword_gbk, index_value, "
            "page_count, origin, status, cause_kind, cause_status, cause_address, cause_detail, "
            "failed_lookup, found) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_upsertKeyword.prepare(KeywordUpsertSql());
        m_endRun.prepare(QStringLiteral("UPDATE runs SET ended = ?, outcome = ?, listed = ?, "
                                        "filtered = ?, skipped = ?, requests = ? WHERE id = ?"));
    }

    ~Connection()
    {
        // Every query and handle of the connection must be gone before it is removed.
        for (QSqlQuery *query : {&m_insertRun, &m_insertRecord, &m_upsertKeyword, &m_endRun})
            *query = QSqlQuery();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    bool Usable() const { return m_usable; }
    const std::optional<QString> &Problem() const { return m_problem; }

    std::optional<QString> MarkInterrupted(const QString &path)
    {
        QSqlQuery running(m_db);
        running.prepare(QStringLiteral(
            "SELECT DISTINCT session FROM runs WHERE outcome = 'running' AND session <> ?"));
        if (const auto error = Exec(running, {m_session}))
            return error;
        QStringList ended;
        while (running.next()) {
            QLockFile other(SessionLockName(path, running.value(0).toString()));
            other.setStaleLockTime(0);
            if (other.tryLock(0))
                ended << running.value(0).toString();
        }
        QSqlQuery mark(m_db);
        mark.prepare(QStringLiteral("UPDATE runs SET outcome = 'interrupted' "
                                    "WHERE session = ? AND outcome = 'running'"));
        for (const QString &session : ended) {
            if (const auto error = Exec(mark, {session}))
                return error;
        }
        return std::nullopt;
    }

    // Immediate: a transaction that read first could not take the write lock once another
    // program has written, and would fail at once instead of waiting.
    // Immediate: a transaction that read first could not take the write lock once another
    // program has written, and would fail at once instead of waiting.
    std::optional<QString> Transaction() { return Run(QStringLiteral("BEGIN IMMEDIATE")); }
    std::optional<QString> Commit() { return Run(QStringLiteral("COMMIT")); }
    void Rollback() { Run(QStringLiteral("ROLLBACK")); }

    std::optional<QString> Write(const Begin &begin)
    {
        const RunInfo &info = begin.info;
        return Exec(m_insertRun,
                    {qint64(begin.run), m_session, info.started.toMSecsSinceEpoch(),
                     FromGbk(info.seed), Bytes(info.seed), MaskOf(info.engines), info.depth,
                     info.interval, info.lowIndexFilter, StoredName(info.mode)});
    }

    std::optional<QString> Write(const Record &work)
    {
        const ResultRecord &record = work.record;
        const QString keyword = FromGbk(record.keyword);
        // The seed has no origin: an empty text, never NULL.
        const QString origin =
            OriginText(record).isNull() ? QStringLiteral("") : OriginText(record);
        // A failed index lookup leaves the value it would have filled unknown, not zero.
        const bool indexKnown =
            record.status != RecordStatus::Skipped || record.failedLookup == Lookup::PageCount;
        const QVariant index = indexKnown ? QVariant(record.indexValue) : QVariant();
        const QVariant pages = record.pageCount ? QVariant(*record.pageCount) : QVariant();
        const QVariant found(qint64(work.found));
        const std::optional<FailureCause> &cause = record.cause;
        const auto error = Exec(
            m_insertRecord,
            {qint64(work.run), EngineBit(record.engine), record.level, keyword,
             Bytes(record.keyword), index, pages, origin, StoredName(record.status),
             cause ? QVariant(StoredName(cause->kind)) : QVariant(),
             cause ? QVariant(cause->status) : QVariant(),
             cause ? Bytes(cause->address) : QVariant(), cause ? Bytes(cause->detail) : QVariant(),
             record.failedLookup ? QVariant(StoredName(*record.failedLookup)) : QVariant(), found});
        if (error)
            return error;
        return Exec(m_upsertKeyword,
                    {Bytes(record.keyword), keyword, ChineseSortKey(keyword), index,
                     indexKnown ? found : QVariant(), pages, pages.isNull() ? QVariant() : found,
                     EngineBit(record.engine), record.level,
                     record.status == RecordStatus::Listed ? 1 : 0, found, found, origin});
    }

    std::optional<QString> Write(const End &end)
    {
        return Exec(m_endRun,
                    {qint64(end.ended), StoredName(end.outcome), end.counts.listed,
                     end.counts.filtered, end.counts.skipped, end.counts.requests,
                     qint64(end.run)});
    }

private:
    std::optional<QString> Run(const QString &statement)
    {
        QSqlQuery query(m_db);
        if (query.exec(statement))
            return std::nullopt;
        return query.lastError().text();
    }

    const QString m_name;
    const QString m_session;
    QLockFile m_lock;
    bool m_usable = false;
    std::optional<QString> m_problem;
    QSqlDatabase m_db;
    QSqlQuery m_insertRun;
    QSqlQuery m_insertRecord;
    QSqlQuery m_upsertKeyword;
    QSqlQuery m_endRun;
};

LibraryWriter::LibraryWriter(QString path, QString options)
    : m_path(std::move(path))
    , m_options(std::move(options))
    , m_session(QString::number(QRandomGenerator::system()->generate64(), 16))
    , m_thread([this] { WriteQueue(); })
{
}

LibraryWriter::~LibraryWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

RunId LibraryWriter::BeginRun(const RunInfo &run)
{
    const RunId id =
        QRandomGenerator::system()->bounded(qint64(1), std::numeric_limits<qint64>::max());
    Queue(Begin{id, run});
    return id;
}

void LibraryWriter::AddRecord(RunId run, const ResultRecord &record)
{
    Queue(Record{run, record, QDateTime::currentMSecsSinceEpoch()});
}

void LibraryWriter::EndRun(RunId run, RunOutcome outcome, const RunCounts &counts)
{
    Queue(End{run, outcome, counts, QDateTime::currentMSecsSinceEpoch()});
}

void LibraryWriter::Flush()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_queued;
    m_changed.wait(lock, [&] { return m_handled >= target; });
}

std::optional<QString> LibraryWriter::Problem() const
{
    const std::lock_guard lock(m_mutex);
    return m_problem;
}

void LibraryWriter::Queue(Work work)
{
    if (m_dropping)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(work));
        ++m_queued;
    }
    m_changed.notify_all();
}

std::deque<LibraryWriter::Work> LibraryWriter::Take(bool wait)
{
    std::unique_lock lock(m_mutex);
    if (wait)
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
    return std::exchange(m_queue, {});
}

void LibraryWriter::WriteQueue()
{
#ifdef __linux__
    // Below the run's own threads: the library may fall behind by a moment, a request may not.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
#endif
    Connection connection(m_path, m_options, m_session);
    if (connection.Problem())
        Report(*connection.Problem());
    const auto fail = [this](const QString &error) {
        m_dropping = true;
        Report(CannotWriteLibrary(error));
    };
    if (!connection.Usable())
        m_dropping = true;
    else if (const auto error = connection.MarkInterrupted(m_path))
        fail(*error);

    for (std::deque<Work> work = Take(true); !work.empty(); work = Take(true)) {
        std::uint64_t handled = work.size();
        if (!m_dropping) {
            QElapsedTimer held;
            held.start();
            std::optional<QString> error = connection.Transaction();
            while (!error) {
                for (const Work &item : work) {
                    if (!error)
                        error =
                            std::visit([&](const auto &w) { return connection.Write(w); }, item);
                }
                if (error || held.elapsed() >= kTransactionMs)
                    break;
                work = Take(false);
                if (work.empty())
                    break;
                handled += work.size();
            }
            if (!error)
                error = connection.Commit();
            if (error) {
                connection.Rollback();
                fail(*error);
            } else {
                Q_EMIT Committed();
            }
        }
        {
            const std::lock_guard lock(m_mutex);
            m_handled += handled;
        }
        m_changed.notify_all();
    }
}

void LibraryWriter::Report(const QString &problem)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_problem)
            return;
        m_problem = problem;
    }
    // Delivered on the thread that made the writer, once its event loop runs: by then whoever
    // made it has connected.
    QMetaObject::invokeMethod(
        this, [this, problem] { Q_EMIT ProblemFound(problem); }, Qt::QueuedConnection);
}
