/*
 * Collects a run's tally, records and retry plan in memory, and hands records to the library's
 * writer as long as a run id is held. Begin resets all of it, and End or EndAs sends the counts
 * and gives up the id. Records added after that still reach the tally but not the library.
 */
#include "RunBook.h"

#include "library/LibraryWriter.h"

// An earlier run's id is dropped here without being ended in the library, so End or EndAs belongs
// before the next Begin.
void RunBook::Begin(const RunInfo &run)
{
    m_tally.Clear();
    m_records = {};
    m_info = run;
    m_failed = {run.seed, run.depth, run.interval, run.lowIndexFilter, {}};
    m_run.reset();
    if (m_writer)
        m_run = m_writer->BeginRun(run);
    // EndAs clears m_run, so Failed names the run from this copy; it is empty without a writer.
    m_lastRun = m_run;
}

void RunBook::Add(Engine engine, const ResultRecord &record)
{
    m_tally.Add(engine, record);
    m_records[IndexOf(engine)].push_back(record);
    if (record.status == RecordStatus::Skipped)
        m_failed.failed[IndexOf(engine)].push_back(record);
    if (m_writer && m_run)
        m_writer->AddRecord(*m_run, record);
}

void RunBook::NotePageFailure(Engine engine, const ResultRecord &record)
{
    m_tally.NotePageFailure(engine, record);
    m_failed.failed[IndexOf(engine)].push_back(record);
    if (m_writer && m_run)
        m_writer->AddRecord(*m_run, record);
}

bool RunBook::HasFailures() const
{
    return !m_failed.Empty();
}

FailedRun RunBook::Failed() const
{
    return {m_lastRun, m_info.started, m_failed};
}

void RunBook::NoteRefusal(Engine engine, const FailureCause &cause)
{
    m_tally.NoteRefusal(engine, cause);
}

void RunBook::Fail(Engine engine, std::optional<FailureCause> cause)
{
    m_tally.SetFailed(engine, std::move(cause));
}

RunOutcome RunBook::End(bool stopped)
{
    const RunOutcome outcome = OutcomeOf(m_tally, stopped);
    EndAs(outcome);
    return outcome;
}

void RunBook::EndAs(RunOutcome outcome)
{
    if (!m_writer || !m_run)
        return;
    m_writer->EndRun(*m_run, outcome, CountsOf(m_tally));
    // Makes a later End or EndAs return early, so the library gets one end per run.
    m_run.reset();
}

RunCounts CountsOf(const RunTally &tally)
{
    RunCounts counts;
    for (std::size_t i = 0; i < kEngineCount; ++i) {
        const EngineTally &engine = tally.Of(Engine(i));
        counts.listed += engine.listed;
        counts.filtered += engine.filtered;
        counts.skipped += engine.skipped;
        counts.requests += engine.requests;
    }
    return counts;
}

RunOutcome OutcomeOf(const RunTally &tally, bool stopped)
{
    // The order decides: a run that was refused and then stopped by the user ends as Refused.
    if (tally.AnyRefused())
        return RunOutcome::Refused;
    if (tally.AnyFailed())
        return RunOutcome::Error;
    return stopped ? RunOutcome::Stopped : RunOutcome::Completed;
}
