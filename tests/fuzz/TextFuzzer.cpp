/*
 * Puts one input through four checks, each of which works out the expected result with plain
 * string searches and aborts through Require on a difference. The checks share no state, so their
 * order is free. Missing marker parts fall back to table row tags.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "web/NumberReading.h"
#include "web/TextOperations.h"

// The text operations and number reading on page bytes: part 0 is the text, parts 1 and 2 the
// markers. Each result is checked against a plain reading of what the operation promises.

namespace {

void CheckSplit(const std::string &text, const std::string &marker, std::size_t limit)
{
    const fsArray pieces = SplitByMarker(text, marker);
    if (text.empty()) {
        Require(pieces.empty(), "an empty text has no piece");
        return;
    }
    // Joining catches lost empty pieces: "a,b," cut at "," must give "a", "b" and "", since
    // without the last one the join would be "a,b".
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Require(marker.empty() || pieces[i].find(marker) == std::string::npos,
                "no piece holds the marker", pieces[i]);
        joined += (i == 0 ? "" : marker) + pieces[i];
    }
    Require(joined == text, "the pieces joined by the marker are the text", text);
    const fsArray limited = SplitByMarker(text, marker, limit);
    // The size is compared first, so std::equal never reads past the end of pieces. A limit of 0
    // must give no piece, one above the count all of them.
    Require(limited.size() == std::min(limit, pieces.size()) &&
                std::equal(limited.begin(), limited.end(), pieces.begin()),
            "a limited split gives the first pieces of the whole split", text);
}

void CheckTextBetween(const std::string &text, const std::string &start, const std::string &end)
{
    const std::string between = TextBetween(text, start, end);
    // An empty marker counts as not found; otherwise the first occurrence in the whole text
    // counts, for the end marker too.
    const std::size_t s = start.empty() ? std::string::npos : text.find(start);
    const std::size_t e = end.empty() ? std::string::npos : text.find(end);
    // In "<tr>ab</tr>" s is 0 and e is 6, so the run is the 2 bytes from 4, "ab". With e at 4 the
    // run would be empty, which the next branch covers.
    if (s != std::string::npos && e != std::string::npos && e > s + start.size())
        Require(between == text.substr(s + start.size(), e - s - start.size()),
                "the run between both markers", text);
    else if (s != std::string::npos && e != std::string::npos)
        Require(between.empty(), "an end marker before the run's start gives no run", text);
    else if (e == std::string::npos)
        Require(between.empty(), "no end marker, no run", text);
    // The only check left when the end marker is found but the start marker is not.
    Require(between.empty() || text.find(between) != std::string::npos,
            "the run is part of the text", text);
}

void CheckEncodeKeyword(const std::string &text)
{
    const std::string encoded = EncodeKeyword(text);
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '%') {
            Require(i + 2 < encoded.size(), "a percent sign has two digits", encoded);
            // The check above guarantees both digits, and the loop's own step then passes the
            // second one. "%2B" gives a plus sign, while a bare "+" stands for a blank.
            decoded += char(std::strtol(encoded.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            Require(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ||
                        c == '_' || c == '+',
                    "only unreserved bytes go unencoded", encoded);
            decoded += c == '+' ? ' ' : c;
        }
    }
    Require(decoded == text, "the URL form decodes back to the keyword", text);
}

// Turns a refused text into nullopt, so two readers can be compared on failure as well as on
// value. Any other exception escapes and ends the run.
std::optional<std::int32_t> TryRead(std::int32_t (*read)(std::string_view), const std::string &text)
{
    try {
        return read(text);
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

void CheckNumber(const std::string &text)
{
    const std::optional<std::int32_t> value = TryRead(ReadNumber, text);
    std::size_t first = 0;
    std::size_t last = text.size();
    // The cast keeps bytes from 128 up from turning negative where char is signed and being
    // trimmed as blanks.
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    const std::string trimmed = text.substr(first, last - first);
    const std::size_t sign = !trimmed.empty() && (trimmed[0] == '+' || trimmed[0] == '-') ? 1 : 0;
    const std::string digits = trimmed.substr(sign);
    // Nine digits always fit in 32 bits; longer numbers might not, so their value is left
    // unchecked. " -42\n" is trimmed to "-42", its digits are "42", and it must read as -42.
    const bool plainDecimal = !digits.empty() && digits.size() <= 9 &&
        digits.find_first_not_of("0123456789") == std::string::npos;
    if (plainDecimal)
        Require(value && *value == std::strtol(trimmed.c_str(), nullptr, 10),
                "a short decimal number reads as itself", text);
    // Only texts with nothing to trim are compared, and both readers must then agree on refusal
    // too.
    if (first == 0 && last == text.size())
        Require(TryRead(ReadSettingNumber, text) == value,
                "a setting without blanks reads like a page number", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string> parts = InputParts(data, size);
    const std::string &text = parts[0];
    const std::string marker = parts.size() > 1 ? parts[1] : "<tr>";
    const std::string end = parts.size() > 2 ? parts[2] : "</tr>";
    // The first byte also stays part of the input, so "a" (97) gives limit 97. The limit runs from
    // 0 to 127, and an empty input has no byte to read.
    const std::size_t limit = size == 0 ? 0 : data[0] % 128;

    CheckSplit(text, marker, limit);
    CheckTextBetween(text, marker, end);
    CheckEncodeKeyword(text);
    CheckNumber(text);
    return 0;
}
