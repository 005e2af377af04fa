#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QTextStream>
#include <QTimer>

#include "batch/BatchOptions.h"
#include "batch/ProgressLine.h"
#include "batch/SeedList.h"
#include "batch/SeedWriter.h"
#include "crawl/QueuedRunControl.h"
#include "crawl/RunChanges.h"
#include "crawl/RunSettings.h"
#include "crawl/RunningWorkers.h"
#include "library/FailedRuns.h"
#include "library/RunBook.h"
#include "results/AppendSink.h"
#include "web/Sites.h"

// Exit statuses of a batch besides 0 and the usage error.
inline constexpr int kBatchFailedStatus = 1;
inline constexpr int kBatchBlockedStatus = 3;
inline constexpr int kBatchInterruptedStatus = 130;
// In place of 0: records did not reach the library asked for (a server that could not be reached
// or refused them: they are in the local file; a file that could not be written: lost). Any other
// status stays, the library's sentence saying what became of the records.
inline constexpr int kBatchNotInLibraryStatus = 4;

// The exit status `status` of a batch or a re-check whose library writer ended with `reached`
// (LibraryWriter::ReachedLibrary, and Close's answer).
int WithLibraryStatus(int status, bool reached);

// Runs the seeds one after another, each with the chosen engines at the same time, as Start in
// the window would. It is the workers' run-control target in place of the window: their changes
// arrive through the same hand-over queue, on the event loop's thread. A finished seed's lists
// and CSV rows go to the writer's thread while the next seed's requests are made; the seed's
// line is printed once they are on disk. After a seed that a site refused the batch pauses, and
// three such seeds in a row end it.
class LibraryWriter;

class BatchRun : public QObject, public RunChanges
{
public:
    // `csv` is open, with its header or the rows of the seeds before options.from. With
    // `retries`, seed N retries the failed records of retries[N - 1] with that run's settings.
    BatchRun(BatchOptions options, std::vector<Seed> seeds, Sites sites,
             std::unique_ptr<AppendSink> csv, const QString &csvPath, QTextStream &progress,
             std::vector<FailedRun> retries = {});
    ~BatchRun() override;

    // Starts the first seed; the application's event loop quits with the exit status once the
    // batch is over and everything is written.
    void Begin();

    void AddResultLine(Engine engine, const std::string &line,
                       std::optional<ResultRecord> record) override;
    void ScrollToLastLine(Engine) override { }
    void BeginWorkerRun(Engine) override { }
    void StepProgress(Engine) override { }
    void FillProgress(Engine) override { }
    void AddRecord(Engine engine, ResultRecord record) override;
    void CountRequest(Engine engine) override { m_book.CountRequest(engine); }
    void NoteRefusal(Engine engine, FailureCause cause) override;
    void NotePageFailure(Engine engine, ResultRecord record) override;
    void ReportRunError(Engine engine, std::optional<FailureCause> cause) override;
    void FinishRunIfLast(Engine engine) override;

private:
    void StartNextSeed();
    void FinishSeed();
    void SeedWritten(int seed, const QString &failure);
    void AfterBlockedSeed();
    void WaitOutPause();
    void End(int status, const QString &lastLine = {});
    void ExitOnceWritten();
    void WatchStopSignals();
    void Fail(const QString &reason);
    void Say(const QString &line);
    // A line that --quiet leaves out.
    void Tell(const QString &line);
    // The current seed's counts so far on the terminal's progress line.
    void ShowProgress();
    // How to go on from seed `from`, the first one not finished.
    QString ResumeHint(int from) const;
    // The last line after a stop signal.
    QString StopLine() const;
    // The library's problem, once, as a line of its own.
    void SayLibraryProblem(const QString &problem);
    QString SeedLabel(const Seed &seed) const;

    BatchOptions m_options;
    std::vector<Seed> m_seeds;
    std::vector<FailedRun> m_retries;
    Sites m_sites;
    QTextStream &m_progress;
    ProgressLine m_progressLine;
    QTimer m_progressTick;
    std::shared_ptr<QueuedRunControl> m_control;
    RunSettings m_settings;
    QTimer m_signalWatch;
    std::unique_ptr<LibraryWriter> m_library;
    RunBook m_book;
    bool m_libraryProblemSaid = false;
    QTimer m_pause;
    QDeadlineTimer m_pauseEnd;

    std::size_t m_next = 0;  // index of the seed to start next
    int m_seedsRun = 0;  // for --limit
    const Seed *m_seed = nullptr;
    std::array<std::vector<std::string>, kEngineCount> m_lines;
    std::string m_csvRows;
    EngineChoice m_ran{};
    RunningWorkers m_workers;
    QElapsedTimer m_seedTime;

    // A seed's line waiting for its files, and whether it is printed under --quiet too.
    struct SeedLine
    {
        QString text;
        bool noteworthy = false;
    };
    std::map<int, SeedLine> m_unwrittenLines;
    std::optional<int> m_stoppedSeed;  // the seed a stop cut short
    int m_blockedInRow = 0;
    int m_firstBlocked = 0;  // the first seed of those blocked in a row
    int m_goOnAfter = 0;  // the blocked seed whose line comes before anything else happens
    bool m_stopping = false;
    bool m_failed = false;
    std::optional<int> m_endStatus;
    QString m_endLine;
    std::unique_ptr<SeedWriter> m_writer;  // last: its thread calls back into the members above
};
