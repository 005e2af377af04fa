#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "crawl/RetryPlan.h"
#include "library/RunInfo.h"

// A run that left something to retry, and what.
struct FailedRun
{
    std::optional<RunId> run;  // none for a run the library does not hold
    QDateTime started;
    RetryPlan plan;

    // The retry's run as it starts: the retried run's settings, linked to it.
    RunInfo RetryInfo(RunMode mode) const;
};

// What a retry reads of the library, through a connection of its own on the thread that makes
// it. A read that fails says so through `problem`.
class FailedRuns
{
public:
    explicit FailedRuns(const QString &path, const QString &options = {});
    ~FailedRuns();
    FailedRuns(const FailedRuns &) = delete;
    FailedRuns &operator=(const FailedRuns &) = delete;

    const std::optional<QString> &Problem() const { return m_problem; }

    // The crawls and retries with a failed record and no completed retry, oldest first.
    std::vector<RunId> ToRetry(std::optional<QString> *problem) const;
    // The run's settings and failed records; none for a run that is not there.
    std::optional<FailedRun> Of(RunId run, std::optional<QString> *problem) const;

private:
    const QString m_name;
    bool m_usable = false;
    std::optional<QString> m_problem;
};
