#pragma once

#include <string>
#include <string_view>

// The keyword of a query value as bytes: "%XX" (hex digits of either case) becomes that byte,
// "+" a space, everything else (raw GBK bytes included) stays. A "%" without two hex digits after
// it is kept as it stands, so no query is ever refused.
std::string DecodeQueryKeyword(std::string_view raw);

// The form the pages use in their links: letters, digits, "-", "." and "_" stay, a space becomes
// "+", every other byte "%XX" with upper-case digits. DecodeQueryKeyword reverses it.
std::string EncodeQueryKeyword(std::string_view keyword);
