#pragma once

#include <string>
#include <vector>

// The names of a "Cookie" header value, in order ("a=1; b=2" gives a and b).
std::vector<std::string> CookieNames(const std::string &header);
