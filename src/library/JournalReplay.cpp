/*
 * Sorts a journal's work by run, then asks `held` about the runs with unmarked work and gathers
 * what the library lacks: beginning, records, end, run after run. Runs keep the order in which
 * they first appear, and records their order within the run, on which the counting of committed
 * records rests.
 */
#include "JournalReplay.h"

#include <unordered_map>

namespace {

// One run's work in a journal.
struct JournalRun
{
    RunId run = 0;
    // These pointers lead into the journal's work, which must stay unchanged while the runs are
    // used.
    const RunBegun *begun = nullptr;
    const RunEnded *ended = nullptr;
    std::vector<const RecordFound *> records;
    std::size_t keptRecords = 0;
    bool unkept = false;
};

// Makes the end that a run lacks, dated at its latest record, or at its start when no record is
// later. The requests are not counted, as records do not tell them.
RunEnded Interrupted(const JournalRun &run)
{
    RunEnded ended{run.run, RunOutcome::Interrupted, {}, 0};
    if (run.begun)
        ended.ended = run.begun->info.started.toMSecsSinceEpoch();
    for (const RecordFound *found : run.records) {
        ended.ended = std::max(ended.ended, found->found);
        const ResultRecord &record = found->record;
        if (!record.IsResult() || record.failedLookup == Lookup::Page)
            continue;
        switch (record.status) {
        case RecordStatus::Listed:
            ++ended.counts.listed;
            break;
        case RecordStatus::Filtered:
            ++ended.counts.filtered;
            break;
        case RecordStatus::Skipped:
            ++ended.counts.skipped;
            break;
        }
    }
    return ended;
}

}  // namespace

std::optional<std::vector<LibraryWork>>
WorkToReplay(const JournalContents &journal,
             const std::function<std::optional<RunHeld>(RunId run)> &held)
{
    std::vector<JournalRun> runs;
    // Holds positions, not pointers: `runs` moves its elements as it grows.
    std::unordered_map<RunId, std::size_t> at;
    for (std::size_t i = 0; i < journal.work.size(); ++i) {
        const bool kept = i < journal.kept;
        const LibraryWork &work = journal.work[i];
        const RunId id = std::visit([](const auto &w) { return w.run; }, work);
        const auto [where, added] = at.emplace(id, runs.size());
        if (added)
            runs.emplace_back().run = id;
        JournalRun &run = runs[where->second];
        run.unkept = run.unkept || !kept;
        if (const auto *begun = std::get_if<RunBegun>(&work)) {
            run.begun = begun;
        } else if (const auto *found = std::get_if<RecordFound>(&work)) {
            run.records.push_back(found);
            if (kept)
                ++run.keptRecords;
        } else {
            run.ended = &std::get<RunEnded>(work);
        }
    }
    std::vector<LibraryWork> replay;
    for (const JournalRun &run : runs) {
        if (!run.unkept)
            continue;
        const std::optional<RunHeld> there = held(run.run);
        // One failed answer gives up the whole replay, not just this run.
        if (!there)
            return std::nullopt;
        if (!there->present) {
            // Its beginning is in no journal the library can take it from.
            if (!run.begun)
                continue;
            replay.emplace_back(*run.begun);
        }
        // Those beyond the kept ones that the library holds were committed before the program
        // could mark them.
        const std::size_t committed = there->present
            ? std::size_t(std::max<qint64>(0, there->records - qint64(run.keptRecords)))
            : 0;
        // Of 10 records with 4 marked kept, a library holding 6 has committed 2 more, so the
        // replay starts at the seventh. If it holds only 3, the difference counts as 0 and the
        // fifth comes first.
        for (std::size_t i = run.keptRecords + committed; i < run.records.size(); ++i)
            replay.emplace_back(*run.records[i]);
        // Any other outcome means that the run's end was already committed.
        if (there->present && there->outcome != RunOutcome::Running &&
            there->outcome != RunOutcome::Interrupted)
            continue;
        replay.emplace_back(run.ended ? *run.ended : Interrupted(run));
    }
    return replay;
}
