/*
 * Draws each answer's fate from a generator seeded by a hash, so repeated questions agree without
 * any stored state.
 */
#include "FailurePlan.h"

#include <algorithm>

#include "practice-site/StableHash.h"
#include "practice-site/StableRandom.h"

// A NaN share ends up as 0.0, because NaN > 0.0 is false.
FailurePlan::FailurePlan(std::uint32_t seed, double share)
    : m_seed(seed)
    , m_share(share > 0.0 ? std::min(share, 1.0) : 0.0)
{
}

double FailurePlan::Share() const
{
    return m_share;
}

AnswerFate FailurePlan::FateOf(PracticeSite site, std::string_view keyword) const
{
    if (m_share <= 0.0)
        return AnswerFate::Serve;
    StableRandom random(StableHash()
                            .Add(m_seed)
                            .Add(std::string_view("fate"))
                            .Add(static_cast<std::uint64_t>(site))
                            .Add(keyword)
                            .Value());
    // A share of 1.0 fails everything only while Fraction() stays below 1.0.
    if (random.Fraction() >= m_share)
        return AnswerFate::Serve;
    return (random.Next() & 1U) != 0 ? AnswerFate::NotFound : AnswerFate::Silent;
}
