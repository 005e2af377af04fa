/*
 * Searches raw bytes for the UTF-16 key, steps back to where its block would start and reads the
 * version fields if the length and signature there match. A candidate that fails only moves the
 * search on by one byte.
 */
#include "VersionBlock.h"

#include <algorithm>
#include <functional>

namespace {

namespace L = VersionBlockLayout;

std::uint16_t Read16(std::span<const unsigned char> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Read32(std::span<const unsigned char> bytes, std::size_t at)
{
    // The bytes BD 04 EF FE read as 0x04BD and 0xFEEF, which join to 0xFEEF04BD.
    return Read16(bytes, at) | (std::uint32_t{Read16(bytes, at + 2)} << 16);
}

// Low byte first, as the block stores it: 'V' becomes 56 00. The closing NUL is part of the key,
// so a longer string that merely begins with it does not match.
constexpr std::array<unsigned char, L::kKeyChars * 2> KeyBytes()
{
    std::array<unsigned char, L::kKeyChars * 2> key{};
    for (std::size_t i = 0; i < L::kKeyChars; ++i) {
        key[2 * i] = static_cast<unsigned char>(L::kKey[i] & 0xFF);
        key[2 * i + 1] = static_cast<unsigned char>(L::kKey[i] >> 8);
    }
    return key;
}

std::optional<FixedFileInfo> ReadBlockAt(std::span<const unsigned char> block)
{
    if (Read16(block, 2) != L::kFixedSize)
        return std::nullopt;
    const auto fixed = block.subspan(L::kFixedOffset, L::kFixedSize);
    if (Read32(fixed, L::kSignatureAt) != L::kSignature)
        return std::nullopt;
    FixedFileInfo info;
    info.dwFileVersionMS = Read32(fixed, L::kFileVersionMSAt);
    info.dwFileVersionLS = Read32(fixed, L::kFileVersionLSAt);
    info.dwProductVersionMS = Read32(fixed, L::kProductVersionMSAt);
    info.dwProductVersionLS = Read32(fixed, L::kProductVersionLSAt);
    return info;
}

}  // namespace

std::optional<FixedFileInfo> FindVersionBlock(std::span<const unsigned char> bytes)
{
    static constexpr auto key = KeyBytes();
    const std::boyer_moore_horspool_searcher searcher(key.begin(), key.end());
    auto from = bytes.begin();
    while (true) {
        const auto hit = std::search(from, bytes.end(), searcher);
        if (hit == bytes.end())
            return std::nullopt;
        // A key at 100 puts the block at 94, and its 92 bytes need bytes.size() to be at least
        // 186. Testing keyAt first keeps the unsigned subtraction from wrapping.
        const auto keyAt = static_cast<std::size_t>(hit - bytes.begin());
        // Only blocks lying wholly inside bytes count; the caller overlaps its reads for the rest.
        if (keyAt >= L::kKeyOffset && keyAt - L::kKeyOffset + L::kSize <= bytes.size()) {
            if (auto info = ReadBlockAt(bytes.subspan(keyAt - L::kKeyOffset, L::kSize)))
                return info;
        }
        from = hit + 1;
    }
}
