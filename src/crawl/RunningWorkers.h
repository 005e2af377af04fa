#pragma once

#include <array>
#include <memory>

#include "crawl/Engine.h"
#include "crawl/RunControl.h"
#include "web/Sites.h"

// Which engines take part in a run, by their place in the engine table.
using EngineChoice = std::array<bool, kEngineCount>;

struct RetryPlan;

// The workers of one run, as the window and a batch start and count them: one worker per chosen
// engine, in table order, and the run is over when the last of them has finished.
class RunningWorkers
{
public:
    // Starts a worker for every chosen engine; they reach the run's owner through `control` and
    // stop asking a site that keeps refusing, unless `keepAsking`. With `retry`, each retries its
    // engine's failed records of it in place of a crawl.
    void Start(const EngineChoice &chosen, const std::shared_ptr<RunControl> &control,
               const Sites &sites, bool keepAsking = false, const RetryPlan *retry = nullptr);

    // A worker has finished its run; true when none is left running.
    bool FinishOne();

    bool Any() const { return m_running > 0; }

private:
    int m_running = 0;
};
