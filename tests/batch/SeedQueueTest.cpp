#include <gtest/gtest.h>

#include "batch/SeedQueue.h"

namespace {

std::vector<Seed> FourSeeds()
{
    // The second holds a character GBK lacks.
    return {{1, QStringLiteral("a"), "a"},
            {2, QStringLiteral("\U0001F600"), std::nullopt},
            {3, QStringLiteral("c"), "c"},
            {4, QStringLiteral("d"), "d"}};
}

// Each seed's end, in turn, and where the list stands after it: a stopped or refused seed is run
// again on resuming, a finished one never.
TEST(SeedQueue, AStoppedOrRefusedSeedIsWhereTheListResumes)
{
    using Step = SeedQueue::Step;
    const struct
    {
        RunOutcome outcome;
        bool stopAsked;
        Step step;
        int current;  // 0: none left
    } ends[] = {
        {RunOutcome::Completed, false, Step::Next, 3},
        {RunOutcome::Stopped, true, Step::Stopped, 3},
        {RunOutcome::Refused, false, Step::Refused, 3},
        // Stopped too late to cut the seed short: it has run, the list resumes after it.
        {RunOutcome::Completed, true, Step::Stopped, 4},
        {RunOutcome::Error, false, Step::Done, 0},
    };
    SeedQueue queue(FourSeeds());
    EXPECT_FALSE(queue.HasCurrent());
    ASSERT_TRUE(queue.Restart());
    EXPECT_EQ(queue.Current().number, 1);
    for (const auto &[outcome, stopAsked, step, current] : ends) {
        EXPECT_EQ(queue.Finished(outcome, stopAsked), step) << int(outcome);
        EXPECT_EQ(queue.HasCurrent() ? queue.Current().number : 0, current) << int(outcome);
    }
    ASSERT_EQ(queue.PassedOver().size(), 1u);
    EXPECT_EQ(queue.PassedOver().front().number, 2);
    // Started again, from the first seed, passing the second over once more.
    ASSERT_TRUE(queue.Restart());
    EXPECT_EQ(queue.Current().number, 1);
    EXPECT_EQ(queue.PassedOver().size(), 0u);
}

}  // namespace
