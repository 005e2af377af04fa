#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// The pieces of a text cut at every occurrence of a marker, in order.
using fsArray = std::vector<std::string>;

// n occurrences give n + 1 pieces; an empty text gives no piece; an empty marker never occurs.
// With maxPieces, only the first maxPieces of those pieces are made, each the same as without it.
fsArray SplitByMarker(std::string_view text, std::string_view marker,
                      std::size_t maxPieces = std::numeric_limits<std::size_t>::max());

// The bytes between the first start marker and the first end marker of the whole text. When the
// start marker is missing the run begins at byte position L (the start marker's length, from 1).
std::string TextBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker);

// The typed keyword in URL form: unreserved bytes copied, space as "+", the rest as "%XX".
std::string EncodeKeyword(std::string_view text);
