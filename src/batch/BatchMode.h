#pragma once

#include <QTextStream>

#include "batch/BatchOptions.h"

// Runs a whole batch in the running QCoreApplication and returns the exit status: 0, 1 when a
// seed was refused, a worker failed or a file was not written, 2 when the seeds, the sites or
// the output folder are unusable (then nothing is written), 3 when three seeds in a row met a
// site that refused them, 130 after a stop signal.
int RunBatch(const BatchOptions &options, QTextStream &err);

// Retries, as a batch of their own, the library's runs that have failed records and no completed
// retry, oldest first, each with its own settings (the interval may be given). The exit status
// is RunBatch's, 1 also when something failed again; with nothing to retry it is 0.
int RetryFailedRuns(const BatchOptions &options, QTextStream &err);
