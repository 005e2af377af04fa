#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "crawl/Engine.h"

// What a batch runs with; the defaults are the window's start-up settings.
struct BatchOptions
{
    QString seedsFile;  // "-" for standard input
    QString outDir = QStringLiteral(".");
    int depth = 1;
    int interval = 0;
    bool intervalGiven = false;  // a retry keeps each run's own interval unless one is given
    std::vector<Engine> engines{Engine::Baidu};
    bool lowIndexFilter = true;
    int blockPause = 60;  // seconds after a blocked seed, doubled for each one in a row; 0: none
    bool keepAsking = false;  // a site that refused three times in a row is asked on all the same
    std::optional<int> from;  // the seed to resume at, keeping the files of those before it
    bool overwrite = false;  // an earlier batch's files in outDir are removed first
    QString library;  // the keyword library's file; empty: the one the window uses
    bool keepInLibrary = true;
    bool retryFailed = false;  // retry the library's failed runs in place of seeds
    std::optional<int> limit;  // at most this many seeds (runs of a retry) from the first one run
    bool quiet = false;  // no progress line, no line of a seed that went well
};
