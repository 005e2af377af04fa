#pragma once

#include <QTextStream>

#include "batch/RefreshOptions.h"

// Re-checks the library's saved keywords in the running QCoreApplication, a line per keyword on
// `out` (the data) and a summary and any problem on `err`, and returns the exit status: 0 when
// every keyword was measured, 1 when a lookup failed, 2 when the library or the sites are unusable,
// 3 when a site refused, 130 after a stop signal.
int RunRefreshBatch(const RefreshOptions &options, QTextStream &out, QTextStream &err);
