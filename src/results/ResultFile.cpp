#include "ResultFile.h"

#include <cerrno>
#include <cstring>

#include <QSaveFile>

bool ReplaceFile(const QString &path, std::string_view bytes, QString &reason)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    errno = 0;
    file.write(bytes.data(), qint64(bytes.size()));
    const bool flushed = file.flush();
    const int writeError = errno;
    // QFile takes a write cut short (file size limit, full disk) for a whole one, so the size
    // on disk is what tells whether everything arrived.
    if (!flushed || file.error() != QFileDevice::NoError || file.size() != qint64(bytes.size())) {
        reason = file.error() != QFileDevice::NoError ? file.errorString()
            : writeError != 0 ? QString::fromLocal8Bit(std::strerror(writeError))
                              : QStringLiteral("written incompletely");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

std::string LinesFileBytes(const std::vector<std::string> &lines)
{
    std::string bytes;
    for (const std::string &line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

bool SaveLinesFile(const QString &path, const std::vector<std::string> &lines, QString &reason)
{
    return ReplaceFile(path, LinesFileBytes(lines), reason);
}
