#pragma once

#include <cstdint>
#include <string_view>

// FNV-1a over explicitly ordered bytes, so a value never changes between compilers or runs
// (std::hash gives no such promise).
class StableHash
{
public:
    StableHash &Add(std::string_view bytes);
    StableHash &Add(std::uint64_t value);
    std::uint64_t Value() const;

private:
    void AddByte(unsigned char byte);

    std::uint64_t m_state = 14695981039346656037ULL;
};
