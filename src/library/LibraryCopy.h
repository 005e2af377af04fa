#pragma once

#include <functional>
#include <optional>

#include <QString>

// What copying one library's runs into another came to.
struct LibraryCopyResult
{
    int runsCopied = 0;
    qint64 recordsCopied = 0;
    int runsPresent = 0;  // already in TO: left as they are
    int runsRunning = 0;  // still running in FROM: not copied yet
    // Both libraries were opened: a problem after that came midway, and what was counted as
    // copied stays.
    bool opened = false;
    std::optional<QString> problem;  // for the user, never a password
};

// Copies every run of the library `from` that the library `to` lacks (runs keep their ids in
// every library, which is how a run is known), with all its records, and brings the merged
// keywords of `to` up to date for the keywords they hold in the same transaction: one run per
// transaction, or all runs in one when `to` holds no run yet (a failure then leaves it empty).
// Each is a file's path or a server's address (LibraryLocation.h). FROM is only read: a file that
// is not there is an error, not made. A run still running in FROM is left for a later copy.
// `progress` hears (runs done, runs to copy) after each run; once `cancelled` answers true no
// further run begins, and the runs copied so far are kept. Runs on the calling thread with
// connections of its own.
LibraryCopyResult CopyLibrary(const QString &from, const QString &to,
                              const std::function<void(int done, int total)> &progress = {},
                              const std::function<bool()> &cancelled = {});
