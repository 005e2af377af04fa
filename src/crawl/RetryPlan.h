#pragma once

#include <array>
#include <string>
#include <vector>

#include "crawl/Engine.h"
#include "crawl/ResultRecord.h"
#include "crawl/RunSettings.h"
#include "crawl/RunningWorkers.h"

// What a retry makes again of an earlier run, with that run's own settings: per engine, in the
// order they were found, the records that failed, a keyword's lookups or a page (Lookup::Page).
struct RetryPlan
{
    std::string seed;  // GBK, as typed
    int depth = 1;
    int interval = 0;
    bool lowIndexFilter = true;
    std::array<std::vector<ResultRecord>, kEngineCount> failed;

    // The engines with something to retry.
    EngineChoice Engines() const;
    bool Empty() const;
    // The settings the retry's workers read.
    RunSettings Settings() const;
};
