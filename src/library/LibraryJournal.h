#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>

#include "library/LibraryWork.h"

// The outbox of one library writer's session: every piece of work handed to the writer is
// written here as it is handed over, and the writer marks how much of it a library has
// committed. The file is the writer's alone, beside the library's local file (JournalPath). What
// is written survives the program's being killed; against a power loss the file is synced about
// every second, at each run's end and when the writer closes, by a thread of its own, so that
// neither the caller nor a writer held up by its library waits for the disk. What a
// session leaves unmarked (its program killed, its library locked or silent at the end) the next
// writer of the same library replays (LeftJournal.h, JournalReplay.h). A journal whose work is
// all committed goes back to its header at its next sync, and is removed as it closes.
class LibraryJournal
{
public:
    using Clock = std::chrono::steady_clock;

    // The journal of session `session` of a writer for `library`: its file made and locked;
    // not Usable when it cannot be (a folder that takes no file), and then it keeps nothing.
    LibraryJournal(const QString &library, const QString &session);
    // Closes it, as Close does, unless Close did.
    ~LibraryJournal();
    LibraryJournal(const LibraryJournal &) = delete;
    LibraryJournal &operator=(const LibraryJournal &) = delete;

    bool Usable() const { return m_usable; }
    const QString &Path() const { return m_path; }

    void Add(const LibraryWork &work);
    // The first `entries` pieces of work handed over are in a library.
    void Keep(std::uint64_t entries);
    // Written and synced soon, without waiting: at a run's end.
    void SyncSoon();
    // Waits until everything handed over so far is written and synced, or until `deadline`;
    // true when it is.
    bool Sync(Clock::time_point deadline = Clock::time_point::max());
    // Takes nothing more, syncs by `deadline` and lets the file go: removed when all its work is
    // in a library, else left for the next writer. True when nothing is left unsynced.
    bool Close(Clock::time_point deadline);
    // Whether some work handed over is not in a library.
    bool HoldsUnkept() const;
    // How much work has been handed over.
    std::uint64_t Entries() const;
    // The work handed over from the `first` piece to before `end`, read back from the file: for
    // a writer that takes up again what it could not queue. None when the file fails.
    std::optional<std::vector<LibraryWork>> Read(std::uint64_t first, std::uint64_t end) const;

    // Where the journal of `session` for `library` lives: beside a library file, and for a
    // server's library beside the local library file (LocalLibraryPath).
    static QString JournalPath(const QString &library, const QString &session);
    // The first part of every journal's name for `library`, before its session.
    static QString JournalPrefix(const QString &library);

    static constexpr std::chrono::milliseconds kSyncEvery{1000};

private:
    void Run();
    // Writes a frame at the file's end; m_mutex held.
    void Append(const QByteArray &frame);

    const QString m_path;
    int m_fd = -1;
    bool m_usable = false;  // the file was made and locked
    qsizetype m_headerSize = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint64_t m_entries = 0;  // work handed over
    std::uint64_t m_kept = 0;  // of which in a library
    std::uint64_t m_base = 0;  // work handed over before the file last went back to its header
    std::uint64_t m_appended = 0;  // frames written, marks too
    std::uint64_t m_synced = 0;  // frames synced
    bool m_syncWanted = false;
    bool m_closing = false;
    bool m_failed = false;  // a write or sync failed: nothing more is written
    bool m_closed = false;
    std::thread m_thread;
};
