#pragma once

#include <optional>

#include <QString>

// What opening the library came to.
struct LibraryOpening
{
    bool usable = false;
    // For the user: why the library cannot be used, or that a damaged file was moved aside.
    std::optional<QString> problem;
};

// Opens the library at `path` as the Qt SQL connection named `connection` on the calling thread,
// making the folder, the file and its tables, or bringing older tables up to date. The window
// and a batch share the file: WAL journal, and a wait for the other's lock. A damaged or foreign
// file is renamed aside whole (path.corrupt-yyyyMMdd-HHmmss, with its -wal and -shm files) and a
// new library started. `options` go after the connection's own (tests wait less with them, or
// open read-only). The caller removes the connection.
LibraryOpening OpenLibrary(const QString &connection, const QString &path,
                           const QString &options = {});

// "词库无法写入：" with the reason.
QString CannotWriteLibrary(const QString &reason);
