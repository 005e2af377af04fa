#pragma once

#include <cstdint>
#include <string_view>

#include "practice-site/PracticeSite.h"

enum class AnswerFate
{
    Serve,
    NotFound,  // a 404 answer
    Silent,  // no answer at all; the connection is held open
};

// Which answers fail. The fate hangs on the seed, the site and the decoded keyword only, so a
// keyword fails the same way however it was encoded and however often it is asked for, and a
// test can tell in advance which keywords a run must miss. Half the failures are 404s, half
// silences.
class FailurePlan
{
public:
    // share: 0.0 (nothing fails) .. 1.0 (everything fails); values outside are clamped.
    FailurePlan(std::uint32_t seed, double share);

    double Share() const;
    AnswerFate FateOf(PracticeSite site, std::string_view keyword) const;

private:
    std::uint32_t m_seed;
    double m_share;
};
