#pragma once

#include <string>
#include <string_view>

// Small helpers for the ASCII text of HTTP header lines.

// Blanks and tabs removed at both ends.
std::string_view TrimBlanks(std::string_view text);

// ASCII letters in lower case; other bytes unchanged.
std::string AsciiLower(std::string_view text);

// Whether text holds lowerWord, letters compared in any case.
bool ContainsNoCase(std::string_view text, std::string_view lowerWord);
