#pragma once

#include <optional>
#include <unordered_set>
#include <vector>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "library/BatchedInsert.h"
#include "library/JournalReplay.h"
#include "library/KeywordTotals.h"
#include "library/LibraryWork.h"
#include "library/RunMaker.h"

// Why a transaction was not written: the SQL error's text, and whether it was only another
// connection holding the write lock (or, on a server, another transaction in its way), so that
// trying again later will do.
struct WriteFailure
{
    QString text;
    bool busy = false;
    // The connection to the library server is gone, not the statement at fault.
    bool connectionLost = false;
    // Lost as the commit was sent: the server may have committed the work all the same.
    bool mayHaveCommitted = false;
};

// The library writer's own connection on its thread, with its statements prepared once, and the
// writing of a batch of work in one transaction.
class WriterConnection
{
public:
    WriterConnection(const QString &path, const QString &options, const QString &session);
    // Folds a file's journal back into it, and closes.
    ~WriterConnection();

    bool Usable() const { return m_usable; }
    // Not usable only because another program held the lock while it opened: to be tried again.
    bool Busy() const { return m_busy; }
    // Why the library cannot be used, that a damaged file was moved aside, or that it could not
    // be set up as it should (the write-ahead journal).
    const std::optional<QString> &Problem() const { return m_problem; }

    // Marks interrupted the runs whose writers have ended without saying. On a file: their lock
    // files are gone or free, and the lock files that ended programs left behind are removed; a
    // writer holds its session's lock file (LockName) while it lives. On a server: the session's
    // advisory lock is free; a writer's connection holds it from its opening to its end.
    std::optional<WriteFailure> MarkInterrupted();

    // The work in one transaction, all or nothing.
    std::optional<WriteFailure> Write(const std::vector<LibraryWork> &work);

    // What the library holds of `run`, in `held`, for a journal's replay; a re-check run held
    // is noted as one, as its beginning written here would be.
    std::optional<WriteFailure> Holds(RunId run, RunHeld &held);

    // The connection's socket on a server, for a watch to cut it off; -1 on a file.
    int ServerSocket() const;

    // The lock file of a writer's session.
    static QString LockName(const QString &path, const QString &session);

private:
    std::optional<QSqlError> Write(const RunBegun &begun);
    std::optional<QSqlError> Write(const RecordFound &found);
    std::optional<QSqlError> Write(const RunEnded &ended);
    std::optional<QString> Prepare();
    std::optional<QString> HoldSessionLock();
    bool FileSessionEnded(const QString &session) const;
    // Whether the session's writer is gone, in `ended`; the SQL error, if any.
    std::optional<QSqlError> ServerSessionEnded(const QString &session, bool &ended);
    void RemoveEndedLockFiles() const;
    std::optional<QSqlError> Transaction(const QString &statement);

    const QString m_path;
    const QString m_name;
    const QString m_session;
    const RunMaker m_maker;  // of every run begun here
    bool m_usable = false;
    bool m_busy = false;
    std::optional<QString> m_problem;
    QSqlDatabase m_db;
    QSqlQuery m_transaction;  // begins, commits or rolls back
    QSqlQuery m_insertRun;
    std::optional<BatchedInsert> m_insertRecords;  // sent a batch at a time, all by the commit
    QSqlQuery m_endRun;
    QSqlQuery m_heldRun;
    KeywordRowWriter m_keywordRows;
    KeywordTotals m_totals;
    // The re-check runs begun on this connection: their records are no finds.
    std::unordered_set<RunId> m_refreshRuns;
};
