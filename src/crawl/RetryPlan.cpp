/*
 * Derives from the kept failures and settings of an earlier run what its retry needs to start:
 * which engines take part, and settings in the text form that workers read.
 */
#include "RetryPlan.h"

#include <algorithm>

#include "web/TextOperations.h"

EngineChoice RetryPlan::Engines() const
{
    EngineChoice chosen{};
    for (std::size_t i = 0; i < kEngineCount; ++i)
        chosen[i] = !failed[i].empty();
    return chosen;
}

bool RetryPlan::Empty() const
{
    return std::all_of(failed.begin(), failed.end(),
                       [](const std::vector<ResultRecord> &records) { return records.empty(); });
}

RunSettings RetryPlan::Settings() const
{
    RunSettings settings;
    settings.typedKeyword = seed;
    settings.encodedKeyword = EncodeKeyword(seed);
    settings.depth = std::to_string(depth);
    settings.interval = std::to_string(interval);
    settings.lowIndexFilter = lowIndexFilter;
    // A stop request carried over would end the retry at its first stop check.
    settings.stopRequested = false;
    return settings;
}
