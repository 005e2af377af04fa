#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "practice-site/PracticeSite.h"

struct PracticeOptions
{
    std::uint32_t seed = 1;
    std::array<std::uint16_t, 3> ports{};  // by PracticeSite; 0 picks a free port
    std::chrono::milliseconds latency{0};  // before every answer
    double failShare = 0.0;  // keywords failing every request
    double failFirstShare = 0.0;  // keywords failing their first request only
    std::optional<std::uint64_t> blockAfter;  // requests each kind of page serves before blocking
    // How long a silent answer holds its connection. Not a command-line option: fixed at
    // 15 s, comfortably past the program's 5 s wait, but tests shorten it.
    std::chrono::milliseconds silenceLimit{15000};

    std::uint16_t Port(PracticeSite site) const { return ports[static_cast<std::size_t>(site)]; }
};

struct ParsedOptions
{
    std::optional<PracticeOptions> options;  // empty on an error or after --help
    bool help = false;
    std::string error;  // one line, without the usage text
};

// The command-line arguments after the program name. Each option takes its value as the next
// argument or after "="; the last occurrence of an option wins.
ParsedOptions ParsePracticeOptions(const std::vector<std::string> &arguments);

std::string PracticeUsage();
