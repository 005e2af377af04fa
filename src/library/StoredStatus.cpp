/*
 * Rebuilds a record's status, failure cause and failed lookup from stored columns, matching each
 * text against the names that StoredName gives.
 */
#include "StoredStatus.h"

#include <optional>

#include "library/StoredValues.h"

namespace {

// The value of an enum from `first` to `last` that the library stores as `name`.
template <typename Value>
std::optional<Value> Named(const QVariant &name, Value first, Value last)
{
    if (name.isNull())
        return std::nullopt;
    const QString text = name.toString();
    // Counts through the enum as integers, so the range must have no gaps and StoredName must know
    // each value in it.
    for (int value = int(first); value <= int(last); ++value) {
        if (StoredName(Value(value)) == text)
            return Value(value);
    }
    return std::nullopt;
}

}  // namespace

ResultRecord StatusRecord(const StoredStatus &stored)
{
    ResultRecord record;
    record.status = Named(stored.status, RecordStatus::Listed, RecordStatus::Skipped)
                        .value_or(RecordStatus::Listed);
    // Without a known kind, the code, address and detail are dropped too.
    if (const auto kind = Named(stored.kind, FailureKind::Unreachable, kLastFailureKind)) {
        record.cause =
            FailureCause{*kind, stored.code.toInt(), stored.address.toByteArray().toStdString(),
                         stored.detail.toByteArray().toStdString()};
    }
    record.failedLookup = Named(stored.lookup, Lookup::Index, Lookup::Page);
    return record;
}
