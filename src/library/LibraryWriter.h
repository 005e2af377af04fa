#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <QLockFile>
#include <QObject>
#include <QString>

#include "crawl/ResultRecord.h"
#include "library/LibraryWork.h"
#include "library/QueueThread.h"
#include "library/RunInfo.h"

class WriterConnection;

// Keeps runs and their records in the library from the window's UI thread or a batch's event
// loop without ever making them wait for the disk: each call queues its work and returns, and a
// thread of the writer's own, with its own connection, writes what arrived in the last quarter
// second in one short transaction, so that another program writing the file waits little. A
// library that another program keeps busy is waited for and tried again, and nothing is lost
// unless the memory bound is reached (said once) or the program ends first. When the file cannot
// be opened or written, the writer reports one problem and drops all further work. A library
// server that cannot be reached at the start, that goes away during a run, or that refuses the
// writing (the user's rights, the tables' owner at an upgrade, a newer library, a constraint)
// loses no run: the writer goes on in the local library file (LocalLibraryPath), says once why
// and where, and the runs are copied to the server later (LibraryCopy.h).
class LibraryWriter : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    // Opens the library that `path` names, a file or a server's address, on the writer's thread
    // (see OpenLibrary for `options`), marks the runs that an ended program left running as
    // interrupted and removes the lock files it left.
    explicit LibraryWriter(QString path, QString options = {});
    // Writes what is queued, then closes, unless Close gave up already.
    ~LibraryWriter() override;

    // The id is chosen here, at random, so that two programs writing the file never pick the
    // same one and the caller does not wait for the insert.
    RunId BeginRun(const RunInfo &run);
    // Stamped with the time of the call as the record's found time.
    void AddRecord(RunId run, const ResultRecord &record);
    void EndRun(RunId run, RunOutcome outcome, const RunCounts &counts);

    // Waits until everything handed over so far is written or dropped: for tests, and for a
    // batch that reports the library's problem before it exits.
    void Flush();
    // At the program's end: writes what is queued and closes the file (its lock released, its
    // journal folded back), waiting until `deadline`, or while `stop` has not turned true plus a
    // second after it does. What is not written by then is given up; its runs are then marked
    // interrupted by the next writer. True when everything was written.
    bool Close(Clock::time_point deadline, const std::function<bool()> &stop = {});
    // Whether everything handed over so far went into the library that `path` names, or will:
    // false once work went elsewhere (the local file, for a server that could not be reached or
    // refused it) or was given up. With Close's answer, what a batch's exit status says.
    bool ReachedLibrary() const;
    // The first problem, once there is one (the one ProblemFound carried).
    std::optional<QString> Problem() const;

    // How long Close waits at most once the program is asked to end.
    static constexpr std::chrono::milliseconds kEndWait{1000};
    // Records kept in memory while the library is busy; past it further records are not kept.
    static constexpr std::size_t kKeptWhileBusy = 100'000;

Q_SIGNALS:
    // Once per writer, on the thread that made it: a text for the user, "词库无法写入：...",
    // that a damaged file was moved aside, or that records could not be kept.
    void ProblemFound(const QString &text);
    // After each transaction is committed, from the writer's thread: what a reader shows may
    // have changed. Receivers on another thread get it queued.
    void Committed();
    // From the writer's thread: true while another program keeps the library's write lock and
    // the writer waits to try again, false once it has written again.
    void BusyChanged(bool busy);

private:
    void Open();
    // Opens the library at `path`, waiting while another program holds it; false, said, when it
    // cannot be used.
    bool Connect(const QString &path);
    // Goes on in the local library file in place of the server, saying `sentence` with the reason
    // and the file's path; false when that file cannot be used either.
    bool FallBack(const QString &sentence, const QString &reason);
    // The work with each run that was begun on the server begun again locally, under its local id.
    void MoveOpenRuns(std::vector<LibraryWork> &work);
    // The runs begun and not ended once `work` is written.
    void Track(const std::vector<LibraryWork> &work);
    void Write(std::vector<LibraryWork> &work);
    // Says that the library is busy, once, and waits a moment before the next try.
    void WaitBusy();
    void Shut();
    void Report(const QString &problem);

    const QString m_path;
    const QString m_options;
    const QString m_session;
    const bool m_onFile;  // a library file, not a server's
    QLockFile m_lock;  // says that the session lives; held from the thread that made the writer
    mutable std::mutex m_mutex;
    std::optional<QString> m_problem;
    std::atomic<bool> m_dropping{false};
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_lostSaid{false};
    std::atomic<bool> m_elsewhere{false};  // some work went to the local file
    bool m_busy = false;  // the writer's thread only
    std::unique_ptr<WriterConnection> m_connection;  // the writer's thread only
    // The writer's thread only: since the server could not be reached or refused the writing,
    // writing the local file, whose session lock this is.
    bool m_local = false;
    std::unique_ptr<QLockFile> m_localLock;
    // The writer's thread only: the server's runs begun and not ended, and the ids that those
    // begun again locally have there.
    std::unordered_map<RunId, RunInfo> m_openRuns;
    std::unordered_map<RunId, RunId> m_localIds;
    QueueThread<LibraryWork> m_queue;  // last: its thread starts once everything else is in place
};
