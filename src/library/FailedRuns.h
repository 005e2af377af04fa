#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "crawl/RetryPlan.h"
#include "library/RunInfo.h"

class LibraryView;

// A run that left something to retry, and what.
struct FailedRun
{
    std::optional<RunId> run;  // none for a run the library does not hold
    QDateTime started;
    RetryPlan plan;

    // The retry's run as it starts: the retried run's settings, linked to it.
    RunInfo RetryInfo(RunMode mode) const;
};

// What a retry reads of the library; a read that fails says so through `problem`, and so does a
// library that cannot be read.

// The crawls and retries with a failed record and no completed retry, oldest first.
std::vector<RunId> RunsToRetry(const LibraryView &view, std::optional<QString> *problem);
// The run's settings and failed records; none for a run that is not there.
std::optional<FailedRun> FailedRunOf(const LibraryView &view, RunId run,
                                     std::optional<QString> *problem);
