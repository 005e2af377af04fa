/*
 * Re-checks saved keywords through a RefreshWorker and keeps the run's counts and its entry in
 * m_book. Start publishes the settings and begins the run in the book before it launches the
 * worker; results then come in through AddResultLine or AddRecord, and FinishRunIfLast closes the
 * run. EndAs closes it early instead, and does nothing once m_running is false.
 */
#include "RefreshRun.h"

#include "crawl/CrawlWorker.h"
#include "crawl/RunTexts.h"
#include "library/LibraryTexts.h"
#include "library/LibraryWriter.h"

namespace {

// A record without a cause is no refusal; NotAsked counts as one alongside the blocked causes.
bool IsRefusal(const std::optional<FailureCause> &cause)
{
    return cause && (IsBlocked(*cause) || cause->kind == FailureKind::NotAsked);
}

}  // namespace

RefreshRun::RefreshRun(LibraryWriter *writer, Sites sites, RunMode mode, bool keepAsking)
    : m_sites(std::move(sites))
    , m_mode(mode)
    , m_keepAsking(keepAsking)
    , m_book(writer)
    , m_control(std::make_shared<QueuedRunControl>(this, this, [this] { return !m_ended; }))
{
    m_settings.lowIndexFilter = false;
}

RefreshRun::~RefreshRun()
{
    EndAs(RunOutcome::Stopped);
}

void RefreshRun::EndAs(RunOutcome outcome)
{
    if (!m_running)
        return;
    Stop();
    m_running = false;
    // Turns the predicate given to m_control false until the next Start.
    m_ended = true;
    m_book.EndAs(outcome);
}

void RefreshRun::Start(std::vector<SavedKeyword> keywords, const std::string &interval)
{
    m_ended = false;
    m_progress = {};
    // Taken here because the keywords are moved into the worker below.
    m_progress.total = int(keywords.size());
    m_settings.interval = interval;
    // A stop left from the run before would otherwise be published to the new worker.
    m_settings.stopRequested = false;
    m_control->Publish(m_settings);
    RunInfo run;
    run.engines = {Engine::Baidu};
    run.depth = 0;
    run.interval = QString::fromStdString(interval).toInt();
    run.lowIndexFilter = false;
    run.mode = m_mode;
    run.kind = RunKind::Refresh;
    m_book.Begin(run);
    m_running = true;
    Q_EMIT ProgressChanged();
    CrawlWorker::Start(std::make_unique<RefreshWorker>(
        m_control, m_sites, std::make_shared<SiteRefusals>(m_keepAsking), std::move(keywords)));
}

// Only asks: m_running stays true until FinishRunIfLast or EndAs.
void RefreshRun::Stop()
{
    m_settings.stopRequested = true;
    m_control->Publish(m_settings);
}

void RefreshRun::AddResultLine(Engine engine, const std::string &,
                               std::optional<ResultRecord> record)
{
    if (record)
        AddRecord(engine, *std::move(record));
}

void RefreshRun::AddRecord(Engine engine, ResultRecord record)
{
    // Tested before the status, so a skipped record with a blocked cause adds to refused, not to
    // failed.
    if (IsRefusal(record.cause))
        ++m_progress.refused;
    else if (record.status == RecordStatus::Skipped)
        ++m_progress.failed;
    else
        ++m_progress.measured;
    m_book.Add(engine, record);
    Q_EMIT Rechecked(record);
}

void RefreshRun::StepProgress(Engine)
{
    // Counts steps, apart from the three result counters.
    ++m_progress.done;
    Q_EMIT ProgressChanged();
}

void RefreshRun::NoteRefusal(Engine engine, FailureCause cause)
{
    m_book.NoteRefusal(engine, cause);
}

void RefreshRun::ReportRunError(Engine engine, std::optional<FailureCause> cause)
{
    m_book.Fail(engine, std::move(cause));
}

void RefreshRun::FinishRunIfLast(Engine)
{
    m_running = false;
    const RunOutcome outcome = m_book.End(m_settings.stopRequested);
    Q_EMIT ProgressChanged();
    Q_EMIT Finished(outcome);
}

QString RefreshProgressText(const RefreshProgress &progress)
{
    // One call fills %1 to %5 in this order.
    return kRefreshProgressText.arg(QString::number(progress.done), QString::number(progress.total),
                                    QString::number(progress.measured),
                                    QString::number(progress.failed),
                                    QString::number(progress.refused));
}
