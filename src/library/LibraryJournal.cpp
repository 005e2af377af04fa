#include "LibraryJournal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "library/JournalFormat.h"
#include "library/LibraryLocation.h"
#include "library/LibraryPath.h"

namespace {

bool WriteWhole(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// Makes the file's name in its folder last through a power loss, as its contents do.
void SyncFolder(const QString &file)
{
    const int folder =
        ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

}  // namespace

QString LibraryJournal::JournalPrefix(const QString &library)
{
    const LocationReading reading = ReadLibraryLocation(library);
    const QString beside = reading.location && reading.location->kind == LibraryLocation::Kind::File
        ? reading.location->path
        : LocalLibraryPath();
    return beside + QStringLiteral(".outbox-");
}

QString LibraryJournal::JournalPath(const QString &library, const QString &session)
{
    return JournalPrefix(library) + session;
}

LibraryJournal::LibraryJournal(const QString &library, const QString &session)
    : m_path(JournalPath(library, session))
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_fd = ::open(QFile::encodeName(m_path).constData(),
                  O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;
    // Held while the session lives: the next writer replays only a journal whose lock is free.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        QFile::remove(m_path);
        return;
    }
    // Written at once, so that the file is never cut back to less than its header; synced
    // with what follows.
    const QByteArray header = JournalHeader(library);
    if (!WriteWhole(m_fd, header)) {
        ::close(m_fd);
        QFile::remove(m_path);
        return;
    }
    m_usable = true;
    m_headerSize = header.size();
    m_appended = 1;
    m_syncWanted = true;
    m_thread = std::thread([this] { Run(); });
}

LibraryJournal::~LibraryJournal()
{
    Close(Clock::time_point::max());
}

void LibraryJournal::Add(const LibraryWork &work)
{
    if (!m_usable)
        return;
    QByteArray frame;
    AppendWorkFrame(frame, work);
    const std::lock_guard lock(m_mutex);
    if (m_closing)
        return;
    Append(frame);
    ++m_entries;
}

void LibraryJournal::Keep(std::uint64_t entries)
{
    if (!m_usable)
        return;
    const std::lock_guard lock(m_mutex);
    m_kept = std::max(m_kept, entries);
    if (m_closing || entries <= m_base)
        return;
    QByteArray frame;
    AppendKeptFrame(frame, entries - m_base);
    Append(frame);
}

void LibraryJournal::Append(const QByteArray &frame)
{
    // Into the system's hands at once: a program killed after this loses nothing of it, and
    // only a power loss before the next sync can.
    if (!m_failed && !WriteWhole(m_fd, frame))
        m_failed = true;
    ++m_appended;
}

void LibraryJournal::SyncSoon()
{
    if (!m_usable)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_syncWanted = true;
    }
    m_changed.notify_all();
}

bool LibraryJournal::Sync(Clock::time_point deadline)
{
    if (!m_usable)
        return false;
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_appended;
    m_syncWanted = true;
    m_changed.notify_all();
    return m_changed.wait_until(lock, deadline,
                                [&] { return m_synced >= target || m_failed || m_closed; }) &&
        m_synced >= target;
}

bool LibraryJournal::HoldsUnkept() const
{
    const std::lock_guard lock(m_mutex);
    return m_kept < m_entries;
}

std::uint64_t LibraryJournal::Entries() const
{
    const std::lock_guard lock(m_mutex);
    return m_entries;
}

std::optional<std::vector<LibraryWork>> LibraryJournal::Read(std::uint64_t first,
                                                             std::uint64_t end) const
{
    std::uint64_t base = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_usable || m_failed || first < m_base)
            return std::nullopt;
        base = m_base;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // What is being appended meanwhile may be cut off at the end; all before `end` is whole.
    std::optional<JournalContents> contents = ReadJournal(file.readAll());
    if (!contents || contents->work.size() < end - base)
        return std::nullopt;
    return std::vector<LibraryWork>(contents->work.begin() + std::ptrdiff_t(first - base),
                                    contents->work.begin() + std::ptrdiff_t(end - base));
}

bool LibraryJournal::Close(Clock::time_point deadline)
{
    if (!m_usable)
        return true;
    std::unique_lock lock(m_mutex);
    if (m_closed && !m_thread.joinable())
        return m_synced >= m_appended;
    m_closing = true;
    m_changed.notify_all();
    if (!m_changed.wait_until(lock, deadline, [this] { return m_closed; }))
        return false;  // the disk holds the thread up: the file stays as the thread leaves it
    const bool synced = m_synced >= m_appended;
    const bool kept = m_kept >= m_entries;
    lock.unlock();
    if (m_thread.joinable())
        m_thread.join();
    // Removed while still locked, so that no other program takes it up meanwhile.
    if (kept && synced)
        QFile::remove(m_path);
    ::close(m_fd);
    return synced;
}

void LibraryJournal::Run()
{
    bool folderSynced = false;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait_for(lock, kSyncEvery, [this] { return m_syncWanted || m_closing; });
        m_syncWanted = false;
        // Everything in the file is in a library: it starts again after its header.
        if (!m_failed && m_kept >= m_entries && m_entries > m_base) {
            m_base = m_entries;
            if (::ftruncate(m_fd, off_t(m_headerSize)) != 0)
                m_failed = true;
        }
        if (m_failed || m_synced == m_appended) {
            if (m_closing)
                break;
            continue;
        }
        const std::uint64_t target = m_appended;
        lock.unlock();
        const bool synced = ::fdatasync(m_fd) == 0;
        if (synced && !std::exchange(folderSynced, true))
            SyncFolder(m_path);
        lock.lock();
        if (synced)
            m_synced = target;
        else
            m_failed = true;
        m_changed.notify_all();
    }
    m_closed = true;
    m_changed.notify_all();
}
