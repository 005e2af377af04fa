#pragma once

#include <cstddef>
#include <vector>

#include "batch/SeedList.h"
#include "library/RunInfo.h"

// The order of a seed list run one seed at a time, where it stands, and where a stopped list
// resumes: at the seed that did not run to its end. Seeds that GBK cannot represent are passed
// over, as a batch passes them over.
class SeedQueue
{
public:
    // What the list does once a seed's run has ended.
    enum class Step
    {
        Next,  // start the seed Current() now names
        Stopped,  // the user stopped it; Resume() starts Current() again
        Refused,  // a site refused during the seed; Resume() starts it again
        Done,  // every seed has run
    };

    explicit SeedQueue(std::vector<Seed> seeds = {});

    // From the first seed again; false when there is none to run.
    bool Restart();
    // The seed to run now, and where a stopped list resumes; only while the list has one.
    const Seed &Current() const { return m_seeds[m_at]; }
    bool HasCurrent() const { return m_at < m_seeds.size(); }
    // The seed's run ended as `outcome`; `stopAsked` when the user asked the list to stop.
    Step Finished(RunOutcome outcome, bool stopAsked);

    std::size_t Total() const { return m_seeds.size(); }
    const std::vector<Seed> &Seeds() const { return m_seeds; }
    // The seeds passed over as GBK cannot represent them.
    const std::vector<Seed> &PassedOver() const { return m_passedOver; }

private:
    void SkipUnrepresentable();

    std::vector<Seed> m_seeds;
    std::vector<Seed> m_passedOver;
    std::size_t m_at = 0;
};
