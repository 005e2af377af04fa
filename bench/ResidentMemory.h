#pragma once

#include <string_view>

// A "kB" field of /proc/self/status, such as "VmHWM" (peak resident) or "VmRSS" (resident now);
// -1 where there is no such field.
long ProcessStatusKiB(std::string_view field);
