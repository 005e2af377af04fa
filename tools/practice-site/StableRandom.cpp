/*
 * Next advances the state by a fixed step and mixes a copy of it; Below and Fraction each use up
 * one such value.
 */
#include "StableRandom.h"

StableRandom::StableRandom(std::uint64_t start)
    : m_state(start)
{
}

std::uint64_t StableRandom::Next()
{
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint32_t StableRandom::Below(std::uint32_t bound)
{
    // The modulo bias is below 2^-32 for the small bounds used here.
    return static_cast<std::uint32_t>(Next() % bound);
}

double StableRandom::Fraction()
{
    // The top 53 bits times 2^-53: the largest result is 1 - 2^-53, still below 1.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}
