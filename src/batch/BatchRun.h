#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTextStream>
#include <QTimer>

#include "batch/BatchOptions.h"
#include "batch/SeedList.h"
#include "crawl/QueuedRunControl.h"
#include "crawl/RunChanges.h"
#include "crawl/RunSettings.h"
#include "crawl/RunTally.h"
#include "crawl/RunningWorkers.h"
#include "web/Sites.h"

// Exit statuses of a batch besides 0 and the usage error.
inline constexpr int kBatchFailedStatus = 1;
inline constexpr int kBatchInterruptedStatus = 130;

// Runs the seeds one after another, each with the chosen engines at the same time, as Start in
// the window would. It is the workers' run-control target in place of the window: their changes
// arrive through the same hand-over queue, on the event loop's thread. Each seed's lists are
// written as Save writes them once its last worker has ended; CSV rows go out as they arrive.
class BatchRun : public QObject, public RunChanges
{
public:
    BatchRun(BatchOptions options, std::vector<Seed> seeds, Sites sites, QTextStream &progress);

    // Opens the CSV and starts the first seed; the application's event loop quits once the
    // batch is over. False, with the reason printed, when the CSV cannot be opened.
    bool Begin();
    int Status() const { return m_status; }

    void AddResultLine(Engine engine, const std::string &line,
                       std::optional<ResultRecord> record) override;
    void ScrollToLastLine(Engine) override { }
    void BeginWorkerRun(Engine) override { }
    void StepProgress(Engine) override { }
    void FillProgress(Engine) override { }
    void AddRecord(Engine engine, ResultRecord record) override;
    void CountRequest(Engine engine) override { m_tally.CountRequest(engine); }
    void ReportRunError(Engine engine, std::optional<FailureCause> cause) override;
    void FinishRunIfLast(Engine engine) override;

private:
    void StartNextSeed();
    void FinishSeed();
    void End(int status);
    void WatchStopSignals();
    void Fail(const QString &reason);
    void WriteCsvRow(const ResultRecord &record);
    QString SeedLabel(const Seed &seed) const;

    BatchOptions m_options;
    std::vector<Seed> m_seeds;
    Sites m_sites;
    QTextStream &m_progress;
    std::shared_ptr<QueuedRunControl> m_control;
    RunSettings m_settings;
    QFile m_csv;
    QTimer m_signalWatch;

    std::size_t m_next = 0;  // index of the seed to start next
    const Seed *m_seed = nullptr;
    std::array<std::vector<std::string>, kEngineCount> m_lines;
    EngineChoice m_ran{};
    RunningWorkers m_workers;
    RunTally m_tally;
    QElapsedTimer m_seedTime;
    bool m_stopping = false;
    int m_status = 0;
};
