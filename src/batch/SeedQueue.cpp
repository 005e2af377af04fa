#include "SeedQueue.h"

#include <utility>

SeedQueue::SeedQueue(std::vector<Seed> seeds)
    : m_seeds(std::move(seeds))
    , m_at(m_seeds.size())
{
}

bool SeedQueue::Restart()
{
    m_at = 0;
    m_passedOver.clear();
    SkipUnrepresentable();
    return HasCurrent();
}

SeedQueue::Step SeedQueue::Finished(RunOutcome outcome, bool stopAsked)
{
    switch (outcome) {
    case RunOutcome::Stopped:
        return Step::Stopped;
    case RunOutcome::Refused:
        return Step::Refused;
    default:
        break;
    }
    // Completed, or ended in an error as a batch's seed may: the list goes on past it.
    ++m_at;
    SkipUnrepresentable();
    if (!HasCurrent())
        return Step::Done;
    return stopAsked ? Step::Stopped : Step::Next;
}

void SeedQueue::SkipUnrepresentable()
{
    while (HasCurrent() && !Current().gbk)
        m_passedOver.push_back(m_seeds[m_at++]);
}
