#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "library/JournalFormat.h"
#include "library/LibraryWork.h"

// What a library holds of a run: whether it holds it at all, how it stands there and how many
// records it has.
struct RunHeld
{
    bool present = false;
    RunOutcome outcome = RunOutcome::Running;
    qint64 records = 0;
};

// The work of a left journal that its library still lacks, so that replaying it twice, or after
// a commit whose mark the journal never got, adds nothing. A library holds of each run what its
// writer committed, in the order handed over: the first records, then maybe its end. So for each
// run with work not marked kept, what `held` says the library holds of it is left out: the run's
// beginning when present, as many of its records as the library holds beyond those marked kept,
// and its end unless it still stands running or interrupted there. A run whose end the journal
// lacks (its program was killed) ends as interrupted, with the counts of its records. None when
// `held` fails (nullopt).
std::optional<std::vector<LibraryWork>>
WorkToReplay(const JournalContents &journal,
             const std::function<std::optional<RunHeld>(RunId run)> &held);
