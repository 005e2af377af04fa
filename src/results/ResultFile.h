#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

// Where a file's bytes go, piece by piece.
using ByteSink = std::function<void(std::string_view bytes)>;

// Replaces the file with the bytes that `produce` hands to its sink, in one step: they go to a
// temporary file beside it that is then renamed over it, so a failure never leaves a cut file and
// an old one stays whole. The bytes are written as they come, never held whole. `produce` returns
// false, with its reason, when it could not hand over all of them; the file then stays as it was.
// On failure returns false and fills `reason` with the system's explanation.
bool ReplaceFileFrom(const QString &path,
                     const std::function<bool(const ByteSink &, QString &reason)> &produce,
                     QString &reason);

// ReplaceFileFrom with the bytes at hand.
bool ReplaceFile(const QString &path, std::string_view bytes, QString &reason);

// One file's new contents.
struct FileToWrite
{
    QString path;
    std::string bytes;
};

// Replaces the files with their bytes, all or none: each goes to a temporary file beside it,
// and only once every one of them is written and synced are they renamed over the old ones, so
// a failure (a full disk) leaves every old file as it was and no cut file behind.
// On failure returns false, with the file that failed in `failedPath` and the system's
// explanation in `reason`.
bool ReplaceFiles(const std::vector<FileToWrite> &files, QString &failedPath, QString &reason);

// Replaces the file with one that `write` makes at the path it is given, a temporary file beside
// it, which is renamed over it once `write` returns true. For writers that open files themselves.
bool ReplaceFileVia(const QString &path,
                    const std::function<bool(const QString &temporaryPath, QString &reason)> &write,
                    QString &reason);

// The lines, each followed by CR LF, as Save writes a list.
std::string LinesFileBytes(const std::vector<std::string> &lines);
