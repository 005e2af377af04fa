#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QSqlQuery>
#include <QString>

#include "crawl/RefreshWorker.h"
#include "library/KeywordRows.h"
#include "library/KeywordSelect.h"
#include "library/LibraryRights.h"
#include "library/RunInfo.h"
#include "library/RunMaker.h"
#include "library/StoredValues.h"

// A run as the library's list of runs shows it.
struct RunSummary
{
    RunId id = 0;
    QDateTime started;
    QString seed;
    EngineMask engines = 0;
    RunMode mode = RunMode::Window;
    RunOutcome outcome = RunOutcome::Running;
    RunCounts counts;
    RunKind kind = RunKind::Crawl;
    std::optional<RunId> retryOf;
    RunMaker maker;
};

// One run's index value of a keyword, for its trend.
struct IndexPoint
{
    QDateTime started;  // the run's
    qint64 indexValue = 0;
};

// What the library window reads, through a connection of its own on the thread that makes it
// (a connection belongs to its thread). Sorting and filtering happen in SQL. A read that fails
// says so: through `problem` where a list is returned, through ReadProblem for a query.
class LibraryView
{
public:
    explicit LibraryView(const QString &path, const QString &options = {});
    ~LibraryView();
    LibraryView(const LibraryView &) = delete;
    LibraryView &operator=(const LibraryView &) = delete;

    bool Usable() const { return m_usable; }
    const std::optional<QString> &Problem() const { return m_problem; }

    // Newest first.
    std::vector<RunSummary> Runs(std::optional<QString> *problem = nullptr) const;
    // Rows as KeywordSelect.h says. No runs: all runs.
    KeywordRows Keywords(const std::vector<RunId> &runs, const KeywordFilter &filter,
                         const KeywordOrder &order) const;
    // How many keywords Keywords gives for the same choice.
    std::optional<qint64> CountKeywords(const std::vector<RunId> &runs, const KeywordFilter &filter,
                                        std::optional<QString> *problem = nullptr) const;
    // The keyword's measured index value in each run that has one, oldest run first.
    std::vector<IndexPoint> IndexTrend(const QByteArray &keywordGbk,
                                       std::optional<QString> *problem = nullptr) const;
    // The saved keywords that a select with RefreshSelect's columns gives, for a re-check.
    std::vector<SavedKeyword> SavedKeywords(const BoundSql &select,
                                            std::optional<QString> *problem = nullptr) const;
    // Removes the runs and their records, and recomputes the merged rows of their keywords from
    // the records left; nothing else is deleted. Goes in small transactions with pauses between,
    // each leaving the library whole, so that a writer elsewhere gets its turn; `stop` ends it
    // after the transaction under way. False, with Problem() set, on an SQL error.
    bool DeleteRuns(const std::vector<RunId> &runs, const std::atomic<bool> *stop = nullptr);

    // Why the library's user may not do what `need` asks (LibraryRights.h); nothing when it may.
    std::optional<QString> MissingRights(LibraryNeed need) const;

    // The engine's, for statements made elsewhere (KeywordSelect.h).
    SqlDialect Dialect() const;

    // Ends the statement under way on the view's thread at once, with an error; callable from
    // any thread while the view lives. Does nothing where the driver's SQLite is not reachable,
    // and on a server, whose read is left to finish.
    std::function<void()> Interrupter() const;
    // As Interrupter, for a view that reads no more; on a server too, where it asks the server to
    // end the statement under way and does not wait for that. The server may end the next
    // statement instead, should the one under way have ended first.
    std::function<void()> Canceller() const;

    // Executed, forward only on a file, for the library's other readers (a retry's); nothing is
    // run when the library is not usable.
    QSqlQuery Prepared(const BoundSql &statement) const;

private:
    const QString m_name;
    bool m_usable = false;
    std::optional<QString> m_problem;
};

// A keyword as a re-check takes it from a row: its GBK bytes, level and engine mask.
SavedKeyword SavedKeywordOf(const QVariant &gbk, const QVariant &level, const QVariant &engines);

// The user's sentence for a query that failed, or none.
std::optional<QString> ReadProblem(const QSqlQuery &query);
