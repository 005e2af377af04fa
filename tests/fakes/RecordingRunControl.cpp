/*
 * Keeps what a worker reports in arrays indexed by engine, plus one event list shared by all
 * engines, and hands copies back to the test. A single mutex guards these members; the public
 * methods take it once each and must not call one another while holding it, as it is not
 * recursive.
 */
#include "RecordingRunControl.h"

#include "crawl/Engines.h"

// The caller must already hold m_mutex; locking it again here would hang or worse.
void RecordingRunControl::Record(std::string event)
{
    m_events.push_back(std::move(event));
}

void RecordingRunControl::AddResultLine(Engine engine, const std::string &line,
                                        std::optional<ResultRecord> record)
{
    std::lock_guard lock(m_mutex);
    m_lines[IndexOf(engine)].push_back(line);
    // The copy has to be made before the move below empties the record. A line with a record, a
    // line without and one AddRecord leave two entries in m_records, the second nullopt, and two
    // in m_allRecords.
    if (record)
        m_allRecords[IndexOf(engine)].push_back(*record);
    m_records[IndexOf(engine)].push_back(std::move(record));
    Record("line");
}

void RecordingRunControl::ScrollToLastLine(Engine)
{
    std::lock_guard lock(m_mutex);
    Record("scroll");
}

void RecordingRunControl::BeginWorkerRun(Engine engine)
{
    std::lock_guard lock(m_mutex);
    // Only the bar starts afresh; lines, records and request counts of an earlier run stay.
    m_bars[IndexOf(engine)] = Bar{EntryOf(engine).barMaximum, 0, 0};
    Record("begin");
}

void RecordingRunControl::StepProgress(Engine engine)
{
    std::lock_guard lock(m_mutex);
    Bar &bar = m_bars[IndexOf(engine)];
    // steps counts on past the end while position stops there: with a maximum of 3, five calls
    // give 5 steps and position 3.
    ++bar.steps;
    if (bar.position < bar.maximum)
        ++bar.position;
    Record("step");
}

void RecordingRunControl::FillProgress(Engine engine)
{
    std::lock_guard lock(m_mutex);
    // steps is left alone, so a test can still see how far the bar came by stepping.
    m_bars[IndexOf(engine)].position = m_bars[IndexOf(engine)].maximum;
    Record("fill");
}

bool RecordingRunControl::StopRequested()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> all;
    // Lines are gathered engine by engine, not in the order of writing, so the last one need not
    // be the newest.
    for (const auto &lines : m_lines)
        all.insert(all.end(), lines.begin(), lines.end());
    // stopWhen runs with the mutex held and must not call back into this object, for instance
    // Lines. The first test covers an unset function, which would throw if called.
    return stopWhen && stopWhen(all);
}

void RecordingRunControl::AddRecord(Engine engine, ResultRecord record)
{
    std::lock_guard lock(m_mutex);
    // Leaves no line and no event, so the record is seen through AllRecords alone.
    m_allRecords[IndexOf(engine)].push_back(std::move(record));
}

void RecordingRunControl::CountRequest(Engine engine)
{
    std::lock_guard lock(m_mutex);
    ++m_requests[IndexOf(engine)];
}

std::vector<ResultRecord> RecordingRunControl::AllRecords(Engine engine) const
{
    std::lock_guard lock(m_mutex);
    // The copy is complete before the lock is released, so the test can read it while a worker
    // goes on.
    return m_allRecords[IndexOf(engine)];
}

int RecordingRunControl::Requests(Engine engine) const
{
    std::lock_guard lock(m_mutex);
    return m_requests[IndexOf(engine)];
}

std::optional<FailureCause> RecordingRunControl::RunError(Engine engine) const
{
    std::lock_guard lock(m_mutex);
    // nullopt means either no report yet or a report without a cause; the "error" event tells the
    // two apart.
    return m_runErrors[IndexOf(engine)];
}

std::vector<FailureCause> RecordingRunControl::Refusals(Engine engine) const
{
    std::lock_guard lock(m_mutex);
    return m_refusals[IndexOf(engine)];
}

std::vector<ResultRecord> RecordingRunControl::PageFailures(Engine engine) const
{
    std::lock_guard lock(m_mutex);
    return m_pageFailures[IndexOf(engine)];
}

void RecordingRunControl::NoteRefusal(Engine engine, FailureCause cause)
{
    std::lock_guard lock(m_mutex);
    m_refusals[IndexOf(engine)].push_back(std::move(cause));
}

void RecordingRunControl::NotePageFailure(Engine engine, ResultRecord record)
{
    std::lock_guard lock(m_mutex);
    m_pageFailures[IndexOf(engine)].push_back(std::move(record));
}

void RecordingRunControl::ReportRunError(Engine engine, std::optional<FailureCause> cause)
{
    std::lock_guard lock(m_mutex);
    // A later report replaces the earlier one, even with nullopt. The bar is filled directly
    // because FillProgress would lock again and add a "fill" event.
    m_runErrors[IndexOf(engine)] = std::move(cause);
    m_bars[IndexOf(engine)].position = m_bars[IndexOf(engine)].maximum;
    Record("error");
}

void RecordingRunControl::FinishRunIfLast(Engine)
{
    std::lock_guard lock(m_mutex);
    // Noted at every call, whether or not other engines are still running.
    Record("finish");
}

// The lock does not cover a test's own writes to the public settings, so they belong before the
// worker starts.
std::string RecordingRunControl::ReadTypedKeyword()
{
    std::lock_guard lock(m_mutex);
    return typedKeyword;
}

std::string RecordingRunControl::ReadEncodedKeyword()
{
    std::lock_guard lock(m_mutex);
    return encodedKeyword;
}

std::string RecordingRunControl::ReadDepth()
{
    std::lock_guard lock(m_mutex);
    return depth;
}

std::string RecordingRunControl::ReadInterval()
{
    std::lock_guard lock(m_mutex);
    return interval;
}

bool RecordingRunControl::ReadLowIndexFilter()
{
    std::lock_guard lock(m_mutex);
    return lowIndexFilter;
}

std::vector<std::string> RecordingRunControl::Lines(Engine engine) const
{
    std::lock_guard lock(m_mutex);
    return m_lines[IndexOf(engine)];
}

std::vector<std::optional<ResultRecord>> RecordingRunControl::Records(Engine engine) const
{
    std::lock_guard lock(m_mutex);
    return m_records[IndexOf(engine)];
}

std::vector<std::string> RecordingRunControl::Events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

RecordingRunControl::Bar RecordingRunControl::Progress(Engine engine) const
{
    std::lock_guard lock(m_mutex);
    // Before the first BeginWorkerRun this is the default bar, with maximum 100 and position 0,
    // unless calls have already moved it.
    return m_bars[IndexOf(engine)];
}
