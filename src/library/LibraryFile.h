#pragma once

#include <optional>

#include <QSqlError>
#include <QString>

// What opening the library came to.
struct LibraryOpening
{
    bool usable = false;
    // For the user: why the library cannot be used, or that a damaged file was moved aside.
    std::optional<QString> problem;
    // Not usable only because another program held the file's lock all the while.
    bool busy = false;
};

// What opening checks beside the tables.
enum class LibraryCheck
{
    Tables,
    // Every page as well (PRAGMA quick_check): for the writer, which would otherwise keep failing
    // on a file damaged inside; a reader skips it, as it costs a read of the whole file.
    Pages,
};

// Opens the library that `library` names (a file's path or a server's address, see
// LibraryLocation) as the Qt SQL connection named `connection` on the calling thread. An address
// that cannot be used (a password in it) is refused unopened; on a server the tables are made or
// brought up to date as PrepareServerLibrary does (`options` and `check` are a file's only). A
// file: making the folder, the file and its
// tables, or bringing older tables up to date. The window and a batch share the file: WAL
// journal, and a wait for the other's lock. A file that is no SQLite database is refused and left
// untouched; a damaged one, or a database of another program, is renamed aside whole
// (path.corrupt-yyyyMMdd-HHmmss, with its -wal and -shm files) and a new library started.
// `options` go after a file connection's own (tests wait less with them, or open read-only). The
// caller removes the connection.
LibraryOpening OpenLibrary(const QString &connection, const QString &library,
                           const QString &options = {}, LibraryCheck check = LibraryCheck::Tables);

// Why the library that `library` names may not be used, without opening it: an address that
// cannot be used (a password in it), or a file that exists, holds bytes and does not start as an
// SQLite database does; nothing when it may.
std::optional<QString> UnusableLibrary(const QString &library);

// Whether a statement failed only because another connection holds the file's lock, or, on a
// server, because the transaction met another's (a serialization failure or a deadlock).
bool LockedByAnother(const QSqlError &error);

// "词库无法写入：" with the reason.
QString CannotWriteLibrary(const QString &reason);
