#pragma once

#include <optional>

#include "crawl/ResultRecord.h"
#include "crawl/RunTally.h"
#include "library/RunInfo.h"

class LibraryWriter;

// One run's way into the library, for the window and a batch alike: without a writer nothing is
// kept, and a run ends in the library once, however it ends.
class RunRecorder
{
public:
    explicit RunRecorder(LibraryWriter *writer = nullptr)
        : m_writer(writer)
    {
    }

    void Begin(const RunInfo &run);
    void Add(const ResultRecord &record);
    // Nothing when no run was begun or it has ended already.
    void End(RunOutcome outcome, const RunTally &tally);

private:
    LibraryWriter *m_writer;
    std::optional<RunId> m_run;
};

// The counts a run ends with, over its engines.
RunCounts CountsOf(const RunTally &tally);

// How a run ended: in an error when any engine's did, else stopped or completed.
RunOutcome OutcomeOf(const RunTally &tally, bool stopped);
