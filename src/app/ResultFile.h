#pragma once

#include <string>
#include <vector>

#include <QString>

// Replaces the file with the lines, each followed by CR LF, in one step: the lines go to a
// temporary file beside it that is then renamed over it, so a failure never leaves a cut file.
// On failure returns false and fills `reason` with the system's explanation.
bool SaveLinesFile(const QString &path, const std::vector<std::string> &lines, QString &reason);
