#include "ResultFile.h"

#include <cerrno>
#include <cstring>

#include <QSaveFile>

bool SaveLinesFile(const QString &path, const std::vector<std::string> &lines, QString &reason)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    qint64 expected = 0;
    errno = 0;
    for (const std::string &line : lines) {
        file.write(line.data(), qint64(line.size()));
        file.write("\r\n", 2);
        expected += qint64(line.size()) + 2;
    }
    const bool flushed = file.flush();
    const int writeError = errno;
    // QFile takes a write cut short (file size limit, full disk) for a whole one, so the size
    // on disk is what tells whether everything arrived.
    if (!flushed || file.error() != QFileDevice::NoError || file.size() != expected) {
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
