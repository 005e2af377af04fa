#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QVariantList>

#include "crawl/Engine.h"
#include "library/RunInfo.h"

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
};
inline constexpr int kKeywordColumnCount = 10;
// After the shown columns the query gives the keyword's GBK bytes, for its index trend.
inline constexpr int kKeywordGbkColumn = kKeywordColumnCount;

// Which keywords the table shows.
struct KeywordFilter
{
    // Words that a keyword must hold, and "-word"s that it must not, separated by spaces.
    QString words;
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

// An SQL statement with its values, bound in order; no text of the user's is in the SQL.
struct BoundSql
{
    QString sql;
    QVariantList values;
};

// The keyword table over the chosen runs, merged as the library merges all runs; with no runs
// chosen, over all runs.
BoundSql KeywordSelect(const std::vector<RunId> &runs, const KeywordFilter &filter,
                       const KeywordOrder &order);

// A bound value that chooses runs: "%1.run IN (SELECT value FROM json_each(?))" takes it.
QString RunsJson(const std::vector<RunId> &runs);
