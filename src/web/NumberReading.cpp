#include "NumberReading.h"

#include <cstddef>
#include <string>
#include <utility>

namespace {

// The detail quotes the text, which a page's cause holds as the page's GBK bytes.
[[noreturn]] void Refuse(std::string_view original, FailureKind kind)
{
    const std::string what = "'" + std::string(original) + "' is not a valid integer value";
    FailureCause cause{kind, 0, {}, what};
    cause.detailInGbk = kind == FailureKind::NotANumber;
    throw ConversionError(std::move(cause), what);
}

// Digits and nothing else, but too many of them: a page's number is too large, a setting is no
// whole number all the same.
[[noreturn]] void RefuseRange(std::string_view original, FailureKind kind)
{
    if (kind != FailureKind::NotANumber)
        Refuse(original, kind);
    const std::string detail = std::string(kOutOfRangeDetail) + std::string(original);
    throw ConversionError({FailureKind::TooLarge, 0, {}, detail},
                          "'" + std::string(original) + "' is outside the 32-bit range");
}

// Length of a hexadecimal prefix at the start of the text, 0 when there is none.
std::size_t HexPrefixLength(std::string_view text)
{
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return 1;
    if (text.starts_with("0x") || text.starts_with("0X"))
        return 2;
    return 0;
}

// Reads the number with nothing around it; the original text only goes into the error message,
// which has the cause kind.
std::int32_t ReadBareNumber(std::string_view body, std::string_view original, FailureKind kind)
{
    bool negative = false;
    if (body.starts_with('+') || body.starts_with('-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }

    if (const std::size_t prefix = HexPrefixLength(body)) {
        body.remove_prefix(prefix);
        if (body.empty())
            Refuse(original, kind);
        for (const char c : body) {
            if (HexDigitValue(static_cast<unsigned char>(c)) < 0)
                Refuse(original, kind);
        }
        std::uint32_t value = 0;
        int significant = 0;
        for (const char c : body) {
            const int digit = HexDigitValue(static_cast<unsigned char>(c));
            if (value != 0 || digit != 0)
                ++significant;
            if (significant > 8)
                RefuseRange(original, kind);
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        }
        // Hexadecimal covers all 32 bits, so the top bit and a sign both wrap around.
        return static_cast<std::int32_t>(negative ? 0u - value : value);
    }

    if (body.empty() || body.find_first_not_of("0123456789") != std::string_view::npos)
        Refuse(original, kind);
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (const char c : body) {
        value = value * 10 + (c - '0');
        if (value > limit)
            RefuseRange(original, kind);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

int HexDigitValue(unsigned char byte)
{
    if (byte >= '0' && byte <= '9')
        return byte - '0';
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 10;
    if (byte >= 'a' && byte <= 'f')
        return byte - 'a' + 10;
    return -1;
}

std::int32_t ReadNumber(std::string_view text)
{
    std::string_view body = text;
    while (!body.empty() && static_cast<unsigned char>(body.front()) <= 32)
        body.remove_prefix(1);
    while (!body.empty() && static_cast<unsigned char>(body.back()) <= 32)
        body.remove_suffix(1);
    return ReadBareNumber(body, text, FailureKind::NotANumber);
}

std::int32_t ReadSettingNumber(std::string_view text)
{
    std::string_view body = text;
    while (!body.empty() && body.front() == ' ')
        body.remove_prefix(1);
    return ReadBareNumber(body, text, FailureKind::BadSetting);
}
