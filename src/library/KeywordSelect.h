#pragma once

#include <optional>
#include <vector>

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include "crawl/Engine.h"
#include "library/KeywordIntent.h"
#include "library/RunInfo.h"
#include "library/SqlDialect.h"

// The columns of the library's keyword table, in the order the view shows them.
enum class KeywordColumn
{
    Keyword,
    IndexValue,
    PageCount,
    Competition,  // page count ÷ index value
    Engines,  // a mask, see StoredValues.h
    Level,  // the shallowest
    Times,  // how often it was found
    FirstFound,  // milliseconds since 1970 UTC
    LastUpdated,
    Origin,
    Intent,  // NULL in the query: read off the keyword's text (KeywordIntent.h); not sortable
    Status,  // of a keyword never listed, its latest record's stored status; NULL for one listed
};
inline constexpr int kKeywordColumnCount = 12;
// After the shown columns the query gives the keyword's GBK bytes, for its index trend, and then
// the cause of a keyword never listed, as its latest record keeps it.
inline constexpr int kKeywordGbkColumn = kKeywordColumnCount;
enum class CauseColumn
{
    Kind = kKeywordGbkColumn + 1,
    Status,
    Address,
    Detail,
    Lookup,
};
inline constexpr int kKeywordQueryColumnCount = int(CauseColumn::Lookup) + 1;
// Last, and not part of a row: how many rows the query gives, where that comes with them (NULL
// where it does not).
inline constexpr int kKeywordTotalColumn = kKeywordQueryColumnCount;

// Which keywords the table shows.
struct KeywordFilter
{
    // Words that a keyword must hold, a|b for either, and "-word"s that it must not, as
    // FilterWords.h reads them.
    QString words;
    // Words left out as well, each as a -word would be (the window's 否定词).
    QStringList leftOut;
    // Keywords that show any of these intents; 0 for those that show none.
    std::optional<IntentMask> intents;
    std::optional<qint64> minIndex;
    std::optional<qint64> maxIndex;
    std::optional<qint64> minPages;
    std::optional<qint64> maxPages;
    std::optional<Engine> engine;  // found by this engine
    bool showUnlisted = false;  // also keywords that were only ever filtered or skipped
};

struct KeywordOrder
{
    KeywordColumn column = KeywordColumn::IndexValue;
    Qt::SortOrder order = Qt::DescendingOrder;
};

// An SQL statement with its values by placeholder name; no text of the user's is in the SQL.
struct BoundSql
{
    QString sql;
    QVariantMap values;
};

// Prepares the statement on `query`, binds its values and runs it; false with the query's error.
bool ExecBound(QSqlQuery &query, const BoundSql &statement);

// The keyword table over the chosen runs, merged as the library merges all runs; with no runs
// chosen, over all runs.
BoundSql KeywordSelect(SqlDialect dialect, const std::vector<RunId> &runs,
                       const KeywordFilter &filter, const KeywordOrder &order);

// The saved keywords of the merged table that a re-check looks up: those the filter lets through
// that were last looked up (a lookup a page answered, with a value or without one) before
// `measuredBefore` (ms since 1970 UTC) or never, at most `limit`, the never looked up first,
// then the oldest. Columns: keyword_gbk, level, engines.
BoundSql RefreshSelect(SqlDialect dialect, const KeywordFilter &filter,
                       std::optional<qint64> measuredBefore, std::optional<qint64> limit);

// The keywords a keyword select gives, in its order, with the columns of RefreshSelect.
BoundSql SavedKeywordsOf(BoundSql select);

// Runs as one bound value, a JSON array of their ids.
QString RunsJson(const std::vector<RunId> &runs);
