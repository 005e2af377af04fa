#pragma once

#include <cstdint>
#include <variant>

#include "crawl/ResultRecord.h"
#include "library/RunInfo.h"

// What the library writer is handed, in the order it was handed over.

struct RunBegun
{
    RunId run;
    RunInfo info;
};

struct RecordFound
{
    RunId run;
    ResultRecord record;
    std::int64_t found;  // ms since 1970 UTC
};

struct RunEnded
{
    RunId run;
    RunOutcome outcome;
    RunCounts counts;
    std::int64_t ended;
};

using LibraryWork = std::variant<RunBegun, RecordFound, RunEnded>;
