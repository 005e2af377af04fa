/*
 * Converts between keyword bytes and their query form one byte at a time, with no regard for GBK
 * character boundaries. Encoding escapes "+" and "%" themselves, which is what lets decoding
 * restore the exact bytes.
 */
#include "QueryKeyword.h"

namespace {
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool KeptAsIs(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
        c == '.' || c == '_';
}
}  // namespace

std::string DecodeQueryKeyword(std::string_view raw)
{
    std::string keyword;
    keyword.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '+') {
            keyword += ' ';
        } else if (c == '%' && i + 2 < raw.size() && HexValue(raw[i + 1]) >= 0 &&
                   HexValue(raw[i + 2]) >= 0) {
            // "%C4" gives 12 * 16 + 4 = 196. The result is not decoded again, so "%2541" ends as
            // "%41".
            keyword += static_cast<char>(HexValue(raw[i + 1]) * 16 + HexValue(raw[i + 2]));
            i += 2;
        } else {
            keyword += c;
        }
    }
    return keyword;
}

std::string EncodeQueryKeyword(std::string_view keyword)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(keyword.size() * 3);
    for (const char c : keyword) {
        if (KeptAsIs(c)) {
            encoded += c;
        } else if (c == ' ') {
            encoded += '+';
        } else {
            // Where char is signed, a byte above 0x7F would be negative without the cast, and the
            // shift would index before kDigits.
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += kDigits[byte >> 4];
            encoded += kDigits[byte & 0x0F];
        }
    }
    return encoded;
}
