#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "library/JournalFormat.h"

// A journal (LibraryJournal.h) that a session left behind, its program ended, held while its
// work is replayed so that no other program replays it at the same time.
class LeftJournal
{
public:
    // The journals for `library` that no living session holds, each read and held, `own` (the
    // caller's) left out; a journal left without even its header (its program killed as it
    // began) is removed.
    static std::vector<std::unique_ptr<LeftJournal>> Claim(const QString &library,
                                                           const QString &own);
    ~LeftJournal();
    LeftJournal(const LeftJournal &) = delete;
    LeftJournal &operator=(const LeftJournal &) = delete;

    const JournalContents &Contents() const { return m_contents; }
    const QString &Path() const { return m_path; }
    // Its work is in the library: the file goes.
    void Remove();

private:
    LeftJournal(QString path, int fd, JournalContents contents);

    const QString m_path;
    const int m_fd;
    const JournalContents m_contents;
};
