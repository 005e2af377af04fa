/*
 * Takes over the journals that ended sessions left for a library. Claim tries a lock on each file
 * with the library's prefix; a file that it gets and that names this library becomes an object
 * holding the open descriptor. The lock lasts as long as that object, so a caller that is done
 * with a journal removes the file before letting the object go.
 */
#include "LeftJournal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "library/LibraryJournal.h"
#include "library/LibraryLocation.h"

namespace {

// Whether two texts name the same library: a file by its absolute path, a server by its address.
bool SameLibrary(const QString &a, const QString &b)
{
    // Servers, and texts that cannot be read as a location, have to match letter for letter.
    const LocationReading first = ReadLibraryLocation(a);
    const LocationReading second = ReadLibraryLocation(b);
    if (first.location && second.location && first.location->kind == LibraryLocation::Kind::File &&
        second.location->kind == LibraryLocation::Kind::File)
        return QFileInfo(first.location->path).absoluteFilePath() ==
            QFileInfo(second.location->path).absoluteFilePath();
    return a == b;
}

bool ReadWhole(int fd, QByteArray &bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t read = ::read(fd, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        bytes.append(buffer, read);
    }
}

}  // namespace

std::vector<std::unique_ptr<LeftJournal>> LeftJournal::Claim(const QString &library,
                                                             const QString &own)
{
    std::vector<std::unique_ptr<LeftJournal>> claimed;
    const QFileInfo prefix(LibraryJournal::JournalPrefix(library));
    const QDir folder = prefix.absoluteDir();
    const QStringList names =
        folder.entryList({prefix.fileName() + QStringLiteral("*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (QFileInfo(path) == QFileInfo(own))
            continue;
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Locked: its session lives. Gone or replaced once locked: another program replayed it.
        struct stat opened
        {
        };
        struct stat named
        {
        };
        QByteArray bytes;
        // The lock belongs to the opened file, not to its name: if another program deletes the
        // file between the open and the lock, locking still succeeds. Comparing inode and device
        // with what the name leads to now catches that. Reading comes last, so that the bytes are
        // read under the lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0 ||
            ::stat(native.constData(), &named) != 0 || opened.st_ino != named.st_ino ||
            opened.st_dev != named.st_dev || !ReadWhole(fd, bytes)) {
            ::close(fd);
            continue;
        }
        std::optional<JournalContents> contents = ReadJournal(bytes);
        if (!contents) {
            // Deleted before the close, while the lock still keeps other claimants off.
            QFile::remove(path);
            ::close(fd);
            continue;
        }
        if (!SameLibrary(contents->library, library)) {
            ::close(fd);
            continue;
        }
        claimed.push_back(
            std::unique_ptr<LeftJournal>(new LeftJournal(path, fd, *std::move(contents))));
    }
    return claimed;
}

LeftJournal::LeftJournal(QString path, int fd, JournalContents contents)
    : m_path(std::move(path))
    , m_fd(fd)
    , m_contents(std::move(contents))
{
}

LeftJournal::~LeftJournal()
{
    ::close(m_fd);
}

// To be called while the object still holds the lock: a program that opened the file earlier gets
// the lock after the close, finds the name gone and skips it.
void LeftJournal::Remove()
{
    QFile::remove(m_path);
}
