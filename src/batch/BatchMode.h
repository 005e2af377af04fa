#pragma once

#include <QTextStream>

#include "batch/BatchOptions.h"

// Runs a whole batch in the running QCoreApplication and returns the exit status: 0, 1 when a
// seed was refused or a worker failed, 2 when the seeds, the sites or the output folder are
// unusable (then nothing is written), 130 after a stop signal.
int RunBatch(const BatchOptions &options, QTextStream &err);
