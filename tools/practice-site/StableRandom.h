#pragma once

#include <cstdint>

// SplitMix64: a tiny generator whose sequence is fixed by its start value alone.
class StableRandom
{
public:
    explicit StableRandom(std::uint64_t start);

    std::uint64_t Next();
    // A value in 0 .. bound - 1; bound must be above 0.
    std::uint32_t Below(std::uint32_t bound);
    // A value in 0.0 .. 1.0, 1.0 excluded.
    double Fraction();

private:
    std::uint64_t m_state;
};
