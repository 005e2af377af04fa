#include "StableHash.h"

StableHash &StableHash::Add(std::string_view bytes)
{
    // The length goes first so that ("ab", "c") and ("a", "bc") hash apart.
    Add(static_cast<std::uint64_t>(bytes.size()));
    for (const char c : bytes)
        AddByte(static_cast<unsigned char>(c));
    return *this;
}

StableHash &StableHash::Add(std::uint64_t value)
{
    for (int shift = 0; shift < 64; shift += 8)
        AddByte(static_cast<unsigned char>((value >> shift) & 0xFFU));
    return *this;
}

std::uint64_t StableHash::Value() const
{
    return m_state;
}

void StableHash::AddByte(unsigned char byte)
{
    m_state ^= byte;
    m_state *= 1099511628211ULL;
}
