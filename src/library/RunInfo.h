#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>

#include "crawl/Engine.h"

// Where a run was started.
enum class RunMode
{
    Window,
    Batch,
};

// A run's id in the library.
using RunId = std::int64_t;

// What a run does: crawls from its seed, retries what an earlier run failed to look up, or looks
// saved keywords up again.
enum class RunKind
{
    Crawl,
    Retry,
    Refresh,
};

// How a run ended; Running until it does. Interrupted: its program ended without saying.
enum class RunOutcome
{
    Running,
    Completed,
    Stopped,  // the user stopped it
    Error,  // a worker's run failed
    Refused,  // a site refused its requests
    Closed,  // the window closed during it
    Interrupted,
};

// What a run kept and what it cost, as its end reports them.
struct RunCounts
{
    int listed = 0;
    int filtered = 0;
    int skipped = 0;
    int requests = 0;
};

// A run as it starts, with the settings it runs with. The seed is GBK bytes.
struct RunInfo
{
    QDateTime started = QDateTime::currentDateTime();
    std::string seed;
    std::vector<Engine> engines{};
    int depth = 1;
    int interval = 0;
    bool lowIndexFilter = true;
    RunMode mode = RunMode::Window;
    RunKind kind = RunKind::Crawl;
    std::optional<RunId> retryOf = std::nullopt;  // the run a retry retries
};
