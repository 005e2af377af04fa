/*
 * Cuts page text at markers and encodes keywords for a URL, working on bytes without regard to
 * characters. The functions share no state and return strings of their own, so the results outlive
 * the text passed in.
 */
#include "TextOperations.h"

#include <cstddef>

namespace {

// Byte position of the first occurrence counted from 1, 0 when there is none; an empty marker
// never occurs.
std::size_t FirstPosition(std::string_view text, std::string_view marker)
{
    if (marker.empty())
        return 0;
    const std::size_t found = text.find(marker);
    return found == std::string_view::npos ? 0 : found + 1;
}

bool IsUnreserved(unsigned char byte)
{
    // Plain ranges keep the answer independent of the locale. "~" is not in the list, so it is
    // encoded as "%7E".
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z') || byte == '-' || byte == '.' || byte == '_';
}

}  // namespace

fsArray SplitByMarker(std::string_view text, std::string_view marker, std::size_t maxPieces)
{
    fsArray pieces;
    if (text.empty() || maxPieces == 0)
        return pieces;
    if (marker.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    // Walk with a position instead of cutting the text, so a long page costs one pass.
    std::size_t from = 0;
    // Stops one piece short, because the last one is added after the loop. "a,b,c" with maxPieces
    // 2 gives "a" here and "b" below.
    while (pieces.size() + 1 < maxPieces) {
        const std::size_t found = text.find(marker, from);
        if (found == std::string_view::npos)
            break;
        pieces.emplace_back(text.substr(from, found - from));
        from = found + marker.size();
    }
    // With no further marker, find gives npos and the count exceeds what is left, so substr takes
    // the rest. A text ending in the marker gets an empty last piece.
    pieces.emplace_back(text.substr(from, text.find(marker, from) - from));
    return pieces;
}

std::string TextBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker)
{
    // Signed arithmetic on purpose: a missing or early end marker gives a negative count.
    const auto s = static_cast<long long>(FirstPosition(text, startMarker));
    const auto e = static_cast<long long>(FirstPosition(text, endMarker));
    const auto L = static_cast<long long>(startMarker.size());
    const auto size = static_cast<long long>(text.size());

    // For "a[bc]d" between "[" and "]", s is 2, e is 5 and L is 1: start is 3 and count is 2,
    // giving "bc".
    long long start = s + L;
    if (start < 1)
        start = 1;
    long long count = e - s - L;
    if (count <= 0 || start > size)
        return {};
    if (count > size - start + 1)
        count = size - start + 1;
    return std::string(
        text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

std::string EncodeKeyword(std::string_view text)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    // Room for the worst case, in which every byte becomes three.
    encoded.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            encoded.push_back(c);
        } else if (byte == ' ') {
            encoded.push_back('+');
        } else {
            encoded.push_back('%');
            // The high half of the byte comes first: 0xE5 gives "%E5". A typed "+" becomes "%2B"
            // and so stays distinct from a space.
            encoded.push_back(hexDigits[byte >> 4]);
            encoded.push_back(hexDigits[byte & 0x0F]);
        }
    }
    return encoded;
}
