#pragma once

#include "FailurePlan.h"
#include "PracticeGraph.h"

#include <chrono>

// What every connection reads and nobody writes once the server runs, shared by all of them.
struct PracticeSiteContext
{
    PracticeGraph graph;
    FailurePlan plan;
    std::chrono::milliseconds latency;
    std::chrono::milliseconds silenceLimit;
};
