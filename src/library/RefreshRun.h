#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "crawl/QueuedRunControl.h"
#include "crawl/RefreshWorker.h"
#include "crawl/RunChanges.h"
#include "crawl/RunSettings.h"
#include "library/RunBook.h"
#include "web/Sites.h"

class LibraryWriter;

// Where a re-check stands: keywords done of all, and how the sites answered them.
struct RefreshProgress
{
    int done = 0;
    int total = 0;
    int measured = 0;  // both lookups answered
    int failed = 0;  // a lookup failed, not by a refusal
    int refused = 0;  // a site refused, or was not asked after refusing
};

// A re-check of saved keywords, kept as a run of kind refresh, the same way for the window and a
// batch: one RefreshWorker looks the keywords up while the worker's changes come back through
// the crawl's hand-over queue to this object's thread, where each keyword's record goes into the
// library. Stop ends it after the request under way.
class RefreshRun : public QObject, public RunChanges
{
    Q_OBJECT

public:
    // Without a writer nothing is kept. With `keepAsking` a site that keeps refusing is asked on.
    RefreshRun(LibraryWriter *writer, Sites sites, RunMode mode, bool keepAsking = false);
    // A run still going ends as stopped.
    ~RefreshRun() override;

    // `interval` as the window's setting holds it: whole seconds, or text the worker refuses.
    void Start(std::vector<SavedKeyword> keywords, const std::string &interval);
    void Stop();
    // Ends the run at once as the caller knows it ended (the window closed during it); its worker
    // stops after the request under way and changes nothing more.
    void EndAs(RunOutcome outcome);
    bool Running() const { return m_running; }

    const RefreshProgress &Progress() const { return m_progress; }
    const RunTally &Tally() const { return m_book.Tally(); }

    void AddResultLine(Engine engine, const std::string &line,
                       std::optional<ResultRecord> record) override;
    void ScrollToLastLine(Engine) override { }
    void BeginWorkerRun(Engine) override { }
    void StepProgress(Engine engine) override;
    void FillProgress(Engine) override { }
    void AddRecord(Engine engine, ResultRecord record) override;
    void NotePageFailure(Engine engine, ResultRecord record) override
    {
        m_book.NotePageFailure(engine, record);
    }
    void CountRequest(Engine engine) override { m_book.CountRequest(engine); }
    void NoteRefusal(Engine engine, FailureCause cause) override;
    void ReportRunError(Engine engine, std::optional<FailureCause> cause) override;
    void FinishRunIfLast(Engine engine) override;

Q_SIGNALS:
    void ProgressChanged();
    // A keyword's record, once its lookups are done.
    void Rechecked(const ResultRecord &record);
    void Finished(RunOutcome outcome);

private:
    Sites m_sites;
    RunMode m_mode;
    bool m_keepAsking;
    RunBook m_book;
    RunSettings m_settings;
    std::shared_ptr<QueuedRunControl> m_control;
    RefreshProgress m_progress;
    bool m_running = false;
    bool m_ended = false;  // by EndAs: what the worker still hands over is dropped
};

// "已查 3 / 20 · 更新 2 · 失败 1 · 被拒绝 0"
QString RefreshProgressText(const RefreshProgress &progress);
