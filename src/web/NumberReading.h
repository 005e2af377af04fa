#pragma once

#include <cstdint>
#include <string_view>

#include "web/CausedError.h"

// A text that does not read as a signed 32-bit whole number. Its cause is NotANumber for a text
// from a page, TooLarge for a page's number outside the 32 bits (its detail starts with
// kOutOfRangeDetail), and BadSetting for a setting.
inline constexpr std::string_view kOutOfRangeDetail = "outside the 32-bit range: ";

class ConversionError : public CausedError
{
public:
    using CausedError::CausedError;
};

// Trims bytes <= 32 at both ends, then reads an optional sign followed by decimal digits or by
// "$", "x", "X", "0x", "0X" and hexadecimal digits (hexadecimal may use all 32 bits and wraps to
// negative). Throws ConversionError for anything else.
std::int32_t ReadNumber(std::string_view text);

// The value of a hexadecimal digit, -1 for any other byte.
int HexDigitValue(unsigned char byte);

// The same reading for a setting typed into the window: leading blanks (byte 32) are skipped,
// nothing else is trimmed, so a trailing blank fails the read.
std::int32_t ReadSettingNumber(std::string_view text);
