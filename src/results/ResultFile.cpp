#include "ResultFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

// Opens the temporary file behind `file` and writes what `produce` hands over; false with the
// reason when not all of it arrived. The caller commits or drops the file.
bool WriteWhole(QSaveFile &file,
                const std::function<bool(const ByteSink &, QString &reason)> &produce,
                QString &reason)
{
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    qint64 total = 0;
    int writeError = 0;
    const auto noteError = [&writeError] {
        if (errno != 0)
            writeError = errno;
    };
    const bool produced = produce(
        [&](std::string_view bytes) {
            // Past a failed write the file is dropped anyway.
            if (file.error() != QFileDevice::NoError)
                return;
            errno = 0;
            file.write(bytes.data(), qint64(bytes.size()));
            noteError();
            total += qint64(bytes.size());
        },
        reason);
    if (!produced)
        return false;
    errno = 0;
    const bool flushed = file.flush();
    noteError();
    // QFile takes a write cut short (file size limit, full disk) for a whole one, so the size
    // on disk is what tells whether everything arrived.
    if (!flushed || file.error() != QFileDevice::NoError || file.size() != total) {
        reason = file.error() != QFileDevice::NoError ? file.errorString()
            : writeError != 0 ? QString::fromLocal8Bit(std::strerror(writeError))
                              : QStringLiteral("written incompletely");
        return false;
    }
    return true;
}

auto BytesAtHand(std::string_view bytes)
{
    return [bytes](const ByteSink &sink, QString &) {
        sink(bytes);
        return true;
    };
}

}  // namespace

bool ReplaceFileFrom(const QString &path,
                     const std::function<bool(const ByteSink &, QString &reason)> &produce,
                     QString &reason)
{
    // An uncommitted QSaveFile removes its temporary file, so a failure leaves no trace.
    QSaveFile file(path);
    if (!WriteWhole(file, produce, reason))
        return false;
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

bool ReplaceFile(const QString &path, std::string_view bytes, QString &reason)
{
    return ReplaceFileFrom(path, BytesAtHand(bytes), reason);
}

bool ReplaceFiles(const std::vector<FileToWrite> &files, QString &failedPath, QString &reason)
{
    std::vector<std::unique_ptr<QSaveFile>> written;
    for (const FileToWrite &file : files) {
        written.push_back(std::make_unique<QSaveFile>(file.path));
        if (!WriteWhole(*written.back(), BytesAtHand(file.bytes), reason)) {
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

bool ReplaceFileVia(const QString &path,
                    const std::function<bool(const QString &temporaryPath, QString &reason)> &write,
                    QString &reason)
{
    // Reserves a name beside the file, on the same file system, so that the rename is one step.
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open()) {
        reason = temporary.errorString();
        return false;
    }
    temporary.close();
    if (!write(temporary.fileName(), reason))
        return false;
    // The reserved file is private to its owner; the result gets what a new or the old file has.
    temporary.setPermissions(QFile::exists(path)
                                 ? QFile::permissions(path)
                                 : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                     QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temporary.fileName().toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), error);
    if (error) {
        reason = QString::fromLocal8Bit(error.message());
        return false;
    }
    temporary.setAutoRemove(false);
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
