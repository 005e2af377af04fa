/*
 * Sorts what each engine's run reports into that engine's own tally. Settled records are split by
 * status, failed pages join the same skipped counts, and every cause reported goes through one
 * check for refusals. The questions at the end look across all engines.
 */
#include "RunTally.h"

#include <algorithm>

namespace {

FailureGroup GroupOf(const std::optional<FailureCause> &cause)
{
    // Failures without a cause share the group with no site, no kind and status 0, so they are
    // counted as well.
    if (!cause)
        return {};
    return {cause->site, cause->kind, cause->status};
}

}  // namespace

void RunTally::Add(Engine engine, const ResultRecord &record)
{
    EngineTally &tally = m_engines[IndexOf(engine)];
    // The seed line is counted as no keyword found, but a refusal it met is one all the same.
    if (record.IsResult())
        Count(tally, record);
    if (!record.cause)
        return;
    NoteBlock(tally, *record.cause);
    // The latest bad setting replaces an earlier one, while block and stopped keep the first.
    if (record.cause->kind == FailureKind::BadSetting)
        tally.badSetting = record.cause;
}

void RunTally::Count(EngineTally &tally, const ResultRecord &record)
{
    switch (record.status) {
    case RecordStatus::Listed:
        ++tally.listed;
        break;
    case RecordStatus::Filtered:
        ++tally.filtered;
        break;
    case RecordStatus::Skipped:
        CountSkipped(tally, record.cause);
        // Leaves before the check below, so a skipped keyword with an UnexpectedPage cause is not
        // counted in noData too.
        return;
    }
    if (record.cause && record.cause->kind == FailureKind::UnexpectedPage) {
        ++tally.noData.count;
        if (!tally.noData.sample)
            tally.noData.sample = record.cause;
    }
}

void RunTally::CountSkipped(EngineTally &tally, const std::optional<FailureCause> &cause)
{
    ++tally.skipped;
    // A missing group starts at zero. Two failures with equal site, kind and status make one group
    // with count 2, and the first one's cause stays its sample.
    FailureCount &group = tally.skippedBy[GroupOf(cause)];
    ++group.count;
    if (!group.sample)
        group.sample = cause;
}

void RunTally::NoteBlock(EngineTally &tally, const FailureCause &cause)
{
    if (IsBlocked(cause) && !tally.block)
        tally.block = cause;
    if (cause.kind == FailureKind::NotAsked && !tally.stopped)
        tally.stopped = cause.site;
}

void RunTally::NoteRefusal(Engine engine, const FailureCause &cause)
{
    NoteBlock(m_engines[IndexOf(engine)], cause);
}

void RunTally::NotePageFailure(Engine engine, const ResultRecord &record)
{
    EngineTally &tally = m_engines[IndexOf(engine)];
    // Counted without asking IsResult, so a failed page of the seed, at level 0, raises skipped
    // too.
    CountSkipped(tally, record.cause);
    if (record.cause)
        NoteBlock(tally, *record.cause);
}

void RunTally::SetFailed(Engine engine, std::optional<FailureCause> cause)
{
    EngineTally &tally = m_engines[IndexOf(engine)];
    // Kept apart from the cause, which may be empty: AnyFailed must also see a run that ended
    // without a known one.
    tally.failed = true;
    tally.failure = std::move(cause);
    if (tally.failure)
        NoteBlock(tally, *tally.failure);
}

bool RunTally::AnyFailed() const
{
    return std::any_of(m_engines.begin(), m_engines.end(),
                       [](const EngineTally &tally) { return tally.failed; });
}

bool RunTally::AnyRefused() const
{
    return std::any_of(m_engines.begin(), m_engines.end(), [](const EngineTally &tally) {
        return tally.block.has_value() || tally.stopped.has_value();
    });
}
