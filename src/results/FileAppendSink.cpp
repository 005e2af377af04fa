/*
 * Appends bytes to one file and reports each failure as a false return with a text in `reason`.
 * Open comes first; Append then adds bytes, and Sync asks the system to put them on the disk. Size
 * taken before an Append is the length to give CutBack if that Append fails halfway.
 */
#include "FileAppendSink.h"

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// An errno of 0 means the system gave no reason, so a fixed text stands in for it.
QString SystemReason(int error)
{
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                      : QStringLiteral("written incompletely");
}

}  // namespace

FileAppendSink::FileAppendSink(const QString &path)
    : m_file(path)
{
}

bool FileAppendSink::Open(bool truncate, QString &reason)
{
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered |
        (truncate ? QIODevice::Truncate : QIODevice::Append);
    if (!m_file.open(mode)) {
        reason = m_file.errorString();
        return false;
    }
    return true;
}

qint64 FileAppendSink::Size() const
{
    return m_file.size();
}

bool FileAppendSink::Append(std::string_view bytes, QString &reason)
{
    // Clears the error of an earlier call, which would otherwise be given as the reason for this
    // one.
    m_file.unsetError();
    // A write cut short (a full disk, a size limit) returns what it wrote without an error;
    // writing the rest again then meets the error itself.
    while (!bytes.empty()) {
        errno = 0;
        const qint64 written = m_file.write(bytes.data(), qint64(bytes.size()));
        if (written <= 0) {
            reason =
                m_file.error() != QFileDevice::NoError ? m_file.errorString() : SystemReason(errno);
            return false;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

bool FileAppendSink::CutBack(qint64 size, QString &reason)
{
    // Resizing can leave the position past the new end, where a later write would leave a gap, so
    // it moves to the end too.
    if (!m_file.resize(size) || !m_file.seek(size)) {
        reason = m_file.errorString();
        return false;
    }
    return true;
}

bool FileAppendSink::Sync(QString &reason)
{
#ifdef Q_OS_WIN
    const int synced = _commit(m_file.handle());
#else
    const int synced = fsync(m_file.handle());
#endif
    if (synced != 0) {
        reason = SystemReason(errno);
        return false;
    }
    return true;
}
