#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QString>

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

// The lines, each followed by CR LF, as Save writes a list.
std::string LinesFileBytes(const std::vector<std::string> &lines);

// ReplaceFiles with one file.
bool ReplaceFile(const QString &path, std::string_view bytes, QString &reason);
