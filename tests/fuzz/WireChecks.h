#pragma once

#include <string>
#include <vector>

// Properties of the requests a page request sends, shared by the fuzz programs that drive it.

// Request line, header lines and the empty line, each ended by CRLF, with no other byte below
// 32 and the method and version the profile uses.
void RequireWellFormedRequest(const std::string &raw);

// The host of a "Host" header value, without its port.
std::string HostOf(const std::string &hostHeader);
