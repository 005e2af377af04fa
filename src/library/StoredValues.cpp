/*
 * Translates enums and engine sets into the names and bits kept on disk, and back. Each enum has
 * one constant table; where names are also read back here, both directions use that same table, so
 * they cannot disagree. Engine sets are built from the bits of EngineBit, and reading a mask walks
 * the engine table, so the resulting order is the table's and not that of the list the mask was
 * made from.
 */
#include "StoredValues.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QStringList>

#include "crawl/Engines.h"

namespace {

// N must equal the number of rows: a larger N would leave entries with a null name at the end.
template <typename Value, std::size_t N>
using NameTable = std::array<std::pair<Value, const char *>, N>;

constexpr NameTable<RecordStatus, 3> kStatusNames{{
    {RecordStatus::Listed, "listed"},
    {RecordStatus::Filtered, "filtered"},
    {RecordStatus::Skipped, "skipped"},
}};

// StoredFailureKinds returns these rows as they stand, so they must keep the enum's order.
constexpr NameTable<FailureKind, 10> kKindNames{{
    {FailureKind::Unreachable, "unreachable"},
    {FailureKind::TimedOut, "timed_out"},
    {FailureKind::HttpStatus, "http_status"},
    {FailureKind::RedirectedAway, "redirected_away"},
    {FailureKind::UnexpectedPage, "unexpected_page"},
    {FailureKind::NotANumber, "not_a_number"},
    {FailureKind::TooLarge, "too_large"},
    {FailureKind::BadSetting, "bad_setting"},
    {FailureKind::NotAsked, "not_asked"},
    {FailureKind::ProxyFailed, "proxy_failed"},
}};

constexpr NameTable<Lookup, 4> kLookupNames{{
    {Lookup::Index, "index"},
    {Lookup::PageCount, "page_count"},
    {Lookup::Interval, "interval"},
    {Lookup::Page, "page"},
}};

constexpr NameTable<RunOutcome, 7> kOutcomeNames{{
    {RunOutcome::Running, "running"},
    {RunOutcome::Completed, "completed"},
    {RunOutcome::Stopped, "stopped"},
    {RunOutcome::Error, "error"},
    {RunOutcome::Refused, "refused"},
    {RunOutcome::Closed, "closed"},
    {RunOutcome::Interrupted, "interrupted"},
}};

constexpr NameTable<RunMode, 2> kModeNames{{
    {RunMode::Window, "window"},
    {RunMode::Batch, "batch"},
}};

constexpr NameTable<RunKind, 3> kKindOfRunNames{{
    {RunKind::Crawl, "crawl"},
    {RunKind::Retry, "retry"},
    {RunKind::Refresh, "refresh"},
}};

// The value must have a row in its table, so a new enum value needs its name there before it is
// first stored.
template <typename Value, std::size_t N>
QString NameIn(const NameTable<Value, N> &table, Value value)
{
    const auto row = std::find_if(table.begin(), table.end(),
                                  [value](const auto &entry) { return entry.first == value; });
    return QString::fromLatin1(row->second);
}

// The match is exact, case included; a name that no row holds gives nullopt.
template <typename Value, std::size_t N>
std::optional<Value> ValueIn(const NameTable<Value, N> &table, const QString &name)
{
    for (const auto &[value, text] : table) {
        if (name == QLatin1StringView(text))
            return value;
    }
    return std::nullopt;
}

}  // namespace

QString StoredName(RecordStatus status)
{
    return NameIn(kStatusNames, status);
}

QString StoredName(FailureKind kind)
{
    return NameIn(kKindNames, kind);
}

QString StoredName(Lookup lookup)
{
    return NameIn(kLookupNames, lookup);
}

QString StoredName(RunOutcome outcome)
{
    return NameIn(kOutcomeNames, outcome);
}

QString StoredName(RunMode mode)
{
    return NameIn(kModeNames, mode);
}

QString StoredName(RunKind kind)
{
    return NameIn(kKindOfRunNames, kind);
}

std::vector<FailureKind> StoredFailureKinds()
{
    std::vector<FailureKind> kinds;
    for (const auto &[kind, name] : kKindNames)
        kinds.push_back(kind);
    return kinds;
}

std::optional<RunOutcome> RunOutcomeNamed(const QString &name)
{
    return ValueIn(kOutcomeNames, name);
}

std::optional<RunMode> RunModeNamed(const QString &name)
{
    return ValueIn(kModeNames, name);
}

std::optional<RunKind> RunKindNamed(const QString &name)
{
    return ValueIn(kKindOfRunNames, name);
}

// Masks are joined with OR, so each engine needs a power of two of its own; 0 adds nothing to a
// mask.
EngineMask EngineBit(Engine engine)
{
    switch (engine) {
    case Engine::Baidu:
        return 1;
    case Engine::Sogou:
        return 2;
    }
    return 0;
}

// Repeated engines count once: Baidu, Sogou, Baidu gives 1 | 2 | 1 = 3. An empty list gives 0.
EngineMask MaskOf(const std::vector<Engine> &engines)
{
    EngineMask mask = 0;
    for (const Engine engine : engines)
        mask |= EngineBit(engine);
    return mask;
}

std::vector<Engine> EnginesIn(EngineMask mask)
{
    std::vector<Engine> engines;
    for (const EngineEntry &entry : AllEngines()) {
        // Bits that belong to no engine are passed over: in mask 6, Sogou's 2 matches and the 4 is
        // ignored.
        if (mask & EngineBit(entry.engine))
            engines.push_back(entry.engine);
    }
    return engines;
}

QString EnginesText(EngineMask mask)
{
    QStringList names;
    for (const Engine engine : EnginesIn(mask)) {
        const std::string_view name = EntryOf(engine).name;
        // The length goes along because a string_view need not end in a null character.
        names << QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    return names.join(QLatin1Char('+'));
}
