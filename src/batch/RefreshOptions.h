#pragma once

#include <optional>

#include <QString>

// What a batch re-check of saved keywords runs with.
struct RefreshOptions
{
    QString library;  // the keyword library's file; empty: the one the window uses
    std::optional<int> olderThanDays;  // only keywords whose index value is older, or missing
    QString filter;  // words to include and "-word"s to leave out, as the library window reads them
    std::optional<int> limit;  // at most this many, oldest first
    int interval = 0;
    bool quiet = false;  // no summary when every keyword was measured
};
