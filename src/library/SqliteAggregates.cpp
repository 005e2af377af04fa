/*
 * Registers three aggregates and one row function on the SQLite connection behind a Qt database.
 * SQLite calls an aggregate's step function for each row of a group and its finish function at the
 * end; the two share only the zeroed block that sqlite3_aggregate_context keeps for that group. A
 * value copied into the block belongs to it until a better row replaces it or the finish function
 * frees it. Without VORNIX_DIRECT_SQL the entry point does nothing and reports success.
 */
#include "SqliteAggregates.h"

#ifdef VORNIX_DIRECT_SQL

#include <cstdint>
#include <sqlite3.h>

#include "library/KeywordIntent.h"
#include "library/SqliteStatement.h"

namespace {

// What latest_value and earliest_value keep of a group: SQLite hands it over zeroed.
struct Chosen
{
    std::int64_t found;
    std::int64_t id;
    // An owned copy; while it is null, no row has been chosen and the two keys above mean nothing.
    sqlite3_value *value;
};

template <bool kLatest>
void StepChosen(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[2]) == SQLITE_NULL)
        return;
    auto *chosen = static_cast<Chosen *>(sqlite3_aggregate_context(context, sizeof(Chosen)));
    if (!chosen) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const std::int64_t found = sqlite3_value_int64(arguments[0]);
    const std::int64_t id = sqlite3_value_int64(arguments[1]);
    if (chosen->value) {
        // The id decides only when the found values tie. With (5, 1) kept and (5, 2) arriving,
        // later is true: latest_value takes the new row, earliest_value keeps the old one.
        const bool later = found != chosen->found ? found > chosen->found : id > chosen->id;
        if (later != kLatest)
            return;
    }
    // SQLite's argument is valid only during this call, hence the copy. The old copy is freed
    // after the new one exists, so running out of memory leaves the chosen row intact.
    sqlite3_value *copy = sqlite3_value_dup(arguments[2]);
    if (!copy) {
        sqlite3_result_error_nomem(context);
        return;
    }
    sqlite3_value_free(chosen->value);
    *chosen = {found, id, copy};
}

void FinishChosen(sqlite3_context *context)
{
    // Called once for every group that StepChosen began, an interrupted statement's as well.
    auto *chosen = static_cast<Chosen *>(sqlite3_aggregate_context(context, 0));
    // Asking for size 0 allocates nothing, so a group whose values were all NULL has no block and
    // ends here.
    if (!chosen || !chosen->value) {
        sqlite3_result_null(context);
        return;
    }
    // SQLite copies the value into the result, so the kept one can be freed at once.
    sqlite3_result_value(context, chosen->value);
    sqlite3_value_free(chosen->value);
    chosen->value = nullptr;
}

// What bit_or keeps of a group.
struct Bits
{
    std::int64_t bits;
    bool any;  // no value at all gives NULL, as PostgreSQL's does
};

void StepBitOr(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL)
        return;
    // The first value meets zeroed bits: 1 and then 4 gives 0 | 1 | 4 = 5.
    auto *bits = static_cast<Bits *>(sqlite3_aggregate_context(context, sizeof(Bits)));
    if (!bits) {
        sqlite3_result_error_nomem(context);
        return;
    }
    *bits = {bits->bits | sqlite3_value_int64(arguments[0]), true};
}

void FinishBitOr(sqlite3_context *context)
{
    const auto *bits = static_cast<const Bits *>(sqlite3_aggregate_context(context, 0));
    if (bits && bits->any)
        sqlite3_result_int64(context, bits->bits);
    else
        sqlite3_result_null(context);
}

void KeywordIntents(sqlite3_context *context, int, sqlite3_value **arguments)
{
    // The text is fetched before its byte count, as this call may convert it to UTF-8 and the
    // count must be that of the converted text.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int64(context,
                         IntentsOf(QString::fromUtf8(text, sqlite3_value_bytes(arguments[0]))));
}

}  // namespace

std::optional<QSqlError> AddSqliteAggregates(const QSqlDatabase &db)
{
    sqlite3 *handle = SqliteHandle(db);
    if (!handle) {
        return QSqlError(QStringLiteral("Not a SQLite connection"), QString(),
                         QSqlError::ConnectionError);
    }
    struct Aggregate
    {
        const char *name;
        int arguments;
        void (*step)(sqlite3_context *, int, sqlite3_value **);
        void (*finish)(sqlite3_context *);
        // Set for a row function, whose step and finish are then null; SQLite accepts one form or
        // the other.
        void (*scalar)(sqlite3_context *, int, sqlite3_value **);
    };
    constexpr Aggregate kAggregates[] = {
        {"latest_value", 3, StepChosen<true>, FinishChosen, nullptr},
        {"earliest_value", 3, StepChosen<false>, FinishChosen, nullptr},
        {"bit_or", 1, StepBitOr, FinishBitOr, nullptr},
        {"keyword_intents", 1, nullptr, nullptr, KeywordIntents},
    };
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Aggregate &aggregate : kAggregates) {
        const int code =
            sqlite3_create_function_v2(handle, aggregate.name, aggregate.arguments, kFlags, nullptr,
                                       aggregate.scalar, aggregate.step, aggregate.finish, nullptr);
        if (code != SQLITE_OK) {
            return QSqlError(
                QStringLiteral("Unable to add %1").arg(QLatin1StringView(aggregate.name)),
                QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::ConnectionError,
                QString::number(code));
        }
    }
    return std::nullopt;
}

#else

std::optional<QSqlError> AddSqliteAggregates(const QSqlDatabase &)
{
    return std::nullopt;
}

#endif
