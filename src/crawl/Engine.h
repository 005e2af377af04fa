#pragma once

#include <cstddef>

enum class Engine
{
    Baidu,
    Sogou
};

// Sizes every per-engine array; the engine table holds one row per engine, in this order.
inline constexpr std::size_t kEngineCount = 2;

// Where an engine's item stands in a per-engine array.
constexpr std::size_t IndexOf(Engine engine)
{
    return static_cast<std::size_t>(engine);
}
