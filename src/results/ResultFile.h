#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QString>

// Replaces the file with the bytes in one step: they go to a temporary file beside it that is
// then renamed over it, so a failure never leaves a cut file and an old one stays whole.
// On failure returns false and fills `reason` with the system's explanation.
bool ReplaceFile(const QString &path, std::string_view bytes, QString &reason);

// The lines, each followed by CR LF, as Save writes a list.
std::string LinesFileBytes(const std::vector<std::string> &lines);

// ReplaceFile with LinesFileBytes.
bool SaveLinesFile(const QString &path, const std::vector<std::string> &lines, QString &reason);
