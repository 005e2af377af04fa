#pragma once

#include <system_error>

// A Winsock error code as the error that the same failure gives on Linux: it compares equal to
// the same std::errc and reads the same, so that a failed page request reads alike on both
// systems. A code without a Linux counterpart keeps the system's own text.
std::error_code WinsockError(int code);
