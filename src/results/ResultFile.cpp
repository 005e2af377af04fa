#include "ResultFile.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <QSaveFile>

namespace {

// Writes the bytes to the temporary file behind `file`; false with the reason when they did not
// all arrive.
bool WriteWhole(QSaveFile &file, std::string_view bytes, QString &reason)
{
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
        return false;
    }
    return true;
}

}  // namespace

bool ReplaceFiles(const std::vector<FileToWrite> &files, QString &failedPath, QString &reason)
{
    // An uncommitted QSaveFile removes its temporary file, so returning early leaves no trace.
    std::vector<std::unique_ptr<QSaveFile>> written;
    for (const FileToWrite &file : files) {
        written.push_back(std::make_unique<QSaveFile>(file.path));
        if (!WriteWhole(*written.back(), file.bytes, reason)) {
            failedPath = file.path;
            return false;
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Commit syncs the temporary file, then renames it over the old one.
        if (!written[i]->commit()) {
            failedPath = files[i].path;
            reason = written[i]->errorString();
            return false;
        }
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

bool ReplaceFile(const QString &path, std::string_view bytes, QString &reason)
{
    QString failedPath;
    return ReplaceFiles({{path, std::string(bytes)}}, failedPath, reason);
}
