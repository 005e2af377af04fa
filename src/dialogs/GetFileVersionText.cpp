#include "GetFileVersionText.h"

#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "dialogs/VersionBlock.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

std::uint16_t HighWord(std::uint32_t value)
{
    return static_cast<std::uint16_t>(value >> 16);
}

std::uint16_t LowWord(std::uint32_t value)
{
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

#ifdef _WIN32

std::optional<FixedFileInfo> ReadFixedFileInfo(const QString &fileName)
{
    // The A functions take the ANSI code page, which is what toLocal8Bit gives on Windows.
    const QByteArray path = QDir::toNativeSeparators(fileName).toLocal8Bit();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.constData(), &handle);
    if (size == 0)
        return std::nullopt;
    std::vector<char> buffer(size);
    if (!GetFileVersionInfoA(path.constData(), 0, size, buffer.data()))
        return std::nullopt;
    void *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(buffer.data(), "\\", &value, &length) || value == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
    FixedFileInfo info;
    info.dwFileVersionMS = fixed->dwFileVersionMS;
    info.dwFileVersionLS = fixed->dwFileVersionLS;
    info.dwProductVersionMS = fixed->dwProductVersionMS;
    info.dwProductVersionLS = fixed->dwProductVersionLS;
    return info;
}

#else

// Programs run to tens of megabytes, so the file is scanned in pieces rather than read whole.
constexpr qint64 kChunkSize = 1 << 16;

std::optional<FixedFileInfo> ReadFixedFileInfo(const QString &fileName)
{
    // Only regular files: opening a pipe or device could block or never end.
    if (!QFileInfo(fileName).isFile())
        return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;

    // Each piece starts with the tail of the one before, so a block cut by a piece boundary
    // is found whole in the next.
    const std::size_t overlap = VersionBlockLayout::kSize - 1;
    std::vector<unsigned char> buffer;
    buffer.reserve(static_cast<std::size_t>(kChunkSize) + overlap);
    std::vector<unsigned char> chunk(static_cast<std::size_t>(kChunkSize));
    while (true) {
        const qint64 got = file.read(reinterpret_cast<char *>(chunk.data()), kChunkSize);
        if (got <= 0)
            return std::nullopt;
        buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + got);
        if (auto info = FindVersionBlock(buffer))
            return info;
        if (buffer.size() > overlap)
            buffer.erase(buffer.begin(), buffer.end() - static_cast<std::ptrdiff_t>(overlap));
    }
}

#endif

}  // namespace

QString GetFileVersionText(const QString &fileName, int mode)
{
    if (mode < 0 || mode > 2)
        return {};
    const std::optional<FixedFileInfo> info = ReadFixedFileInfo(fileName);
    if (!info)
        return {};
    switch (mode) {
    case 0:
        return QStringLiteral("%1.%2.%3.%4")
            .arg(QString::number(HighWord(info->dwFileVersionMS)),
                 QString::number(LowWord(info->dwFileVersionMS)),
                 QString::number(HighWord(info->dwFileVersionLS)),
                 QString::number(LowWord(info->dwFileVersionLS)));
    case 1:
        return QStringLiteral("%1.%2").arg(QString::number(HighWord(info->dwProductVersionMS)),
                                           QString::number(LowWord(info->dwProductVersionMS)));
    default:
        return QString::number(LowWord(info->dwFileVersionLS));
    }
}
