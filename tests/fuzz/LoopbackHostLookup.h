#pragma once

#include <cstdint>

// In the fuzz programs every host name and port lead to this one port on 127.0.0.1, so a
// fuzzed redirect never leaves the machine nor reaches another program's server. The
// program's LookUpHost is replaced at link time by the one beside this header.
void LeadEveryHostTo(std::uint16_t port);
