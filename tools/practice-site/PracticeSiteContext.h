#pragma once

#include <chrono>

#include "practice-site/BlockPlan.h"
#include "practice-site/FailurePlan.h"
#include "practice-site/PracticeGraph.h"

// What every connection reads and nobody writes once the server runs (but for the block plan's
// counts), shared by all of them.
struct PracticeSiteContext
{
    PracticeGraph graph;
    FailurePlan plan;
    std::chrono::milliseconds latency;
    std::chrono::milliseconds silenceLimit;
    BlockPlan blocks;  // its counts are the one thing that changes, and they are atomic
};
