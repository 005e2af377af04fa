#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include <QObject>
#include <QString>

#include "crawl/ResultRecord.h"
#include "library/RunInfo.h"

// Keeps runs and their records in the library from the window's UI thread or a batch's event
// loop without ever making them wait for the disk: each call queues its work and returns, and a
// thread of the writer's own, with its own connection, writes the queue in transactions of at
// most about a second of work. The library never stops a run: when the file cannot be opened or
// written, the writer reports one problem and drops all further work.
class LibraryWriter : public QObject
{
    Q_OBJECT

public:
    // Opens `path` on the writer's thread (see OpenLibrary for `options`) and marks the runs that
    // an ended program left running as interrupted.
    explicit LibraryWriter(QString path, QString options = {});
    // Writes what is queued, then closes.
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
    // The first problem, once there is one (the one ProblemFound carried).
    std::optional<QString> Problem() const;

Q_SIGNALS:
    // Once per writer, on the thread that made it: a text for the user, "词库无法写入：..." or
    // that a damaged file was moved aside.
    void ProblemFound(const QString &text);
    // After each transaction is committed, from the writer's thread: what a reader shows may
    // have changed. Receivers on another thread get it queued.
    void Committed();

private:
    struct Begin
    {
        RunId run;
        RunInfo info;
    };
    struct Record
    {
        RunId run;
        ResultRecord record;
        std::int64_t found;
    };
    struct End
    {
        RunId run;
        RunOutcome outcome;
        RunCounts counts;
        std::int64_t ended;
    };
    using Work = std::variant<Begin, Record, End>;
    class Connection;

    void Queue(Work work);
    void WriteQueue();
    // What is queued; when `wait`, waits for some unless the writer is closing.
    std::deque<Work> Take(bool wait);
    void Report(const QString &problem);

    const QString m_path;
    const QString m_options;
    const QString m_session;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Work> m_queue;
    std::uint64_t m_queued = 0;  // items ever queued
    std::uint64_t m_handled = 0;  // of those, written or dropped
    bool m_closing = false;
    std::optional<QString> m_problem;
    std::atomic<bool> m_dropping{false};
    std::thread m_thread;
};
