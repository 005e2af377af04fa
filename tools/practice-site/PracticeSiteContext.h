#pragma once

#include <chrono>

#include "practice-site/FailurePlan.h"
#include "practice-site/PracticeGraph.h"

// What every connection reads and nobody writes once the server runs, shared by all of them.
struct PracticeSiteContext
{
    PracticeGraph graph;
    FailurePlan plan;
    std::chrono::milliseconds latency;
    std::chrono::milliseconds silenceLimit;
};
