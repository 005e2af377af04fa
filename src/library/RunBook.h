#pragma once

#include <array>
#include <optional>
#include <vector>

#include "crawl/Engine.h"
#include "crawl/ResultRecord.h"
#include "crawl/RunTally.h"
#include "library/FailedRuns.h"
#include "library/RunInfo.h"
#include "web/FailureCause.h"

class LibraryWriter;

// One run's books, kept the same way by the window and a batch: its tally, every record in
// crawl order per engine, and its way into the library. Without a writer nothing is kept in the
// library; a run ends there once, however it ends.
class RunBook
{
public:
    explicit RunBook(LibraryWriter *writer = nullptr)
        : m_writer(writer)
    {
    }

    // Starts the books afresh for a run.
    void Begin(const RunInfo &run);
    void Add(Engine engine, const ResultRecord &record);
    void CountRequest(Engine engine) { m_tally.CountRequest(engine); }
    void NoteRefusal(Engine engine, const FailureCause &cause);
    // Counted as failed, kept for a retry, and in the library for one to find, outside the run's
    // records.
    void NotePageFailure(Engine engine, const ResultRecord &record);
    // The engine's run ended with the error line.
    void Fail(Engine engine, std::optional<FailureCause> cause);
    // Ends the run as its tally says (OutcomeOf) and gives that outcome.
    RunOutcome End(bool stopped);
    // Ends the run as the caller knows it ended (the window closed during it). Nothing when no
    // run was begun or it has ended already.
    void EndAs(RunOutcome outcome);

    const RunTally &Tally() const { return m_tally; }
    // Whether the run left anything for a retry: a keyword whose lookup failed, or a page.
    bool HasFailures() const;
    // What a retry of the run begun last makes again, with its settings.
    FailedRun Failed() const;
    const std::vector<ResultRecord> &RecordsOf(Engine engine) const
    {
        return m_records[IndexOf(engine)];
    }

private:
    LibraryWriter *m_writer;
    std::optional<RunId> m_run;
    RunTally m_tally;
    RunInfo m_info;
    std::optional<RunId> m_lastRun;  // kept once the run has ended
    RetryPlan m_failed;
    std::array<std::vector<ResultRecord>, kEngineCount> m_records;
};

// The counts a run ends with, over its engines.
RunCounts CountsOf(const RunTally &tally);

// How a run ended: refused when a site refused during it, else in an error when any engine's run
// failed, else stopped or completed.
RunOutcome OutcomeOf(const RunTally &tally, bool stopped);
