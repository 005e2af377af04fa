#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The fields of the Windows fixed file information that the about box reads.
struct FixedFileInfo
{
    std::uint32_t dwFileVersionMS = 0;
    std::uint32_t dwFileVersionLS = 0;
    std::uint32_t dwProductVersionMS = 0;
    std::uint32_t dwProductVersionLS = 0;
};

constexpr std::uint32_t MakeVersionWord(std::uint16_t high, std::uint16_t low)
{
    return (std::uint32_t{high} << 16) | low;
}

// A version block laid out like the root of a Windows VS_VERSIONINFO resource: a header, the
// UTF-16 key "VS_VERSION_INFO", padding, then VS_FIXEDFILEINFO. All numbers are little-endian.
namespace VersionBlockLayout {
inline constexpr char16_t kKey[] = u"VS_VERSION_INFO";
inline constexpr std::size_t kKeyChars = sizeof(kKey) / sizeof(kKey[0]);  // with the NUL
inline constexpr std::size_t kKeyOffset = 6;
inline constexpr std::size_t kFixedOffset = 40;
inline constexpr std::size_t kFixedSize = 13 * 4;
inline constexpr std::size_t kSize = kFixedOffset + kFixedSize;
inline constexpr std::uint32_t kSignature = 0xFEEF04BD;
inline constexpr std::uint32_t kStrucVersion = 0x00010000;
inline constexpr std::uint32_t kFileFlagsMask = 0x3F;
inline constexpr std::uint32_t kFileTypeApp = 1;

// Offsets of the fields inside the fixed part.
inline constexpr std::size_t kSignatureAt = 0;
inline constexpr std::size_t kStrucVersionAt = 4;
inline constexpr std::size_t kFileVersionMSAt = 8;
inline constexpr std::size_t kFileVersionLSAt = 12;
inline constexpr std::size_t kProductVersionMSAt = 16;
inline constexpr std::size_t kProductVersionLSAt = 20;
inline constexpr std::size_t kFileFlagsMaskAt = 24;
inline constexpr std::size_t kFileTypeAt = 36;

static_assert(kKeyOffset + kKeyChars * 2 <= kFixedOffset);
}  // namespace VersionBlockLayout

using VersionBlockBytes = std::array<unsigned char, VersionBlockLayout::kSize>;

// constexpr so that the program can carry its own block as constant data in its file.
constexpr VersionBlockBytes SerializeVersionBlock(const FixedFileInfo &info)
{
    namespace L = VersionBlockLayout;
    VersionBlockBytes bytes{};
    auto put16 = [&bytes](std::size_t at, std::uint16_t value) {
        bytes[at] = static_cast<unsigned char>(value & 0xFF);
        bytes[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    auto put32 = [&put16](std::size_t at, std::uint32_t value) {
        put16(at, static_cast<std::uint16_t>(value & 0xFFFF));
        put16(at + 2, static_cast<std::uint16_t>(value >> 16));
    };
    put16(0, static_cast<std::uint16_t>(L::kSize));
    put16(2, static_cast<std::uint16_t>(L::kFixedSize));
    put16(4, 0);  // binary value
    for (std::size_t i = 0; i < L::kKeyChars; ++i)
        put16(L::kKeyOffset + 2 * i, static_cast<std::uint16_t>(L::kKey[i]));
    put32(L::kFixedOffset + L::kSignatureAt, L::kSignature);
    put32(L::kFixedOffset + L::kStrucVersionAt, L::kStrucVersion);
    put32(L::kFixedOffset + L::kFileVersionMSAt, info.dwFileVersionMS);
    put32(L::kFixedOffset + L::kFileVersionLSAt, info.dwFileVersionLS);
    put32(L::kFixedOffset + L::kProductVersionMSAt, info.dwProductVersionMS);
    put32(L::kFixedOffset + L::kProductVersionLSAt, info.dwProductVersionLS);
    put32(L::kFixedOffset + L::kFileFlagsMaskAt, L::kFileFlagsMask);
    put32(L::kFixedOffset + L::kFileTypeAt, L::kFileTypeApp);
    return bytes;
}

// The first well-formed block in bytes; a key without a valid block after it is passed over.
std::optional<FixedFileInfo> FindVersionBlock(std::span<const unsigned char> bytes);
