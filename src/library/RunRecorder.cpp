/*
 * Passes one run on to the library writer: Begin keeps the run's id, Add sends records under it,
 * and End sends the outcome with counts summed from the tally. CountsOf and OutcomeOf work from
 * the tally alone.
 */
#include "RunRecorder.h"

#include "library/LibraryWriter.h"

void RunRecorder::Begin(const RunInfo &run)
{
    if (m_writer)
        m_run = m_writer->BeginRun(run);
}

void RunRecorder::Add(const ResultRecord &record)
{
    if (m_writer && m_run)
        m_writer->AddRecord(*m_run, record);
}

void RunRecorder::End(RunOutcome outcome, const RunTally &tally)
{
    if (!m_writer || !m_run)
        return;
    m_writer->EndRun(*m_run, outcome, CountsOf(tally));
    // Without the id, a second End or a late Add does nothing.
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
    // One failed engine is enough, even when the run was also stopped.
    for (std::size_t i = 0; i < kEngineCount; ++i) {
        if (tally.Of(Engine(i)).failed)
            return RunOutcome::Error;
    }
    return stopped ? RunOutcome::Stopped : RunOutcome::Completed;
}
