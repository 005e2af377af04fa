#include "KeywordSelect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include "library/FilterWords.h"
#include "library/KeywordMerge.h"
#include "library/SqlDialect.h"
#include "library/StoredValues.h"

namespace {

// The keywords of all runs: the merged table as the writer keeps it. A keyword never listed
// gets the id of its latest record, whose status and cause the outer select shows. The count of
// rows is asked for apart: here it would cost the first rows their speed.
const QString kAllRunsSql = QStringLiteral(
    "SELECT k.keyword, k.index_value, k.page_count, k.competition, k.engines, k.level, k.times, "
    "k.first_found, k.last_updated, k.origin, k.keyword_gbk, k.sort_key, "
    "CASE WHEN k.listed > 0 THEN NULL ELSE (SELECT x.id FROM records x "
    "WHERE x.keyword_gbk = k.keyword_gbk ORDER BY x.found DESC, x.id DESC LIMIT 1) "
    "END AS status_record, NULL AS total "
    "FROM keywords k WHERE {filter}");

// The keywords of the chosen runs, merged from their records in one pass over them; each chosen
// run says once whether its records are finds. Every row is made before the first is given, so
// that the count comes with them: counted apart over the merged rows, as a window over the rows
// would copy them all once more.
const QString kChosenRunsSql = QStringLiteral(
    "WITH chosen(run, find) AS (SELECT id, CASE WHEN kind <> 'refresh' THEN 1 ELSE 0 END "
    "FROM runs WHERE id IN ({run ids})), "
    "merged AS (SELECT r.keyword_gbk, min(r.keyword) AS keyword, "
    "CAST({all engines} AS {int}) AS engines, min(r.level) AS level, {found}, "
    "{latest index} AS index_value, {latest pages} AS page_count, {first origin} AS origin "
    "FROM chosen c JOIN records r ON r.run = c.run "
    "WHERE coalesce(r.failed_lookup, '') <> 'page' GROUP BY r.keyword_gbk) "
    "SELECT k.keyword, k.index_value, k.page_count, "
    "CASE WHEN k.index_value > 0 AND k.page_count IS NOT NULL "
    "THEN CAST(k.page_count AS {real}) / k.index_value END AS competition, "
    "k.engines, k.level, k.times, k.first_found, k.last_updated, k.origin, k.keyword_gbk, "
    "{sort key} AS sort_key, "
    "CASE WHEN k.listed > 0 THEN NULL ELSE (SELECT x.id FROM records x "
    "WHERE x.keyword_gbk = k.keyword_gbk AND x.run IN (SELECT run FROM chosen) "
    "ORDER BY x.found DESC, x.id DESC LIMIT 1) END AS status_record, "
    "(SELECT count(*) FROM merged k WHERE {filter}) AS total "
    "FROM merged k WHERE {filter}");

// A merged keyword's sort key, read only where the rows are sorted by keyword: a look-up in the
// keywords for each of a thousand runs' keywords costs more than their merge.
const QString kSortKeySql =
    QStringLiteral("(SELECT kw.sort_key FROM keywords kw WHERE kw.keyword_gbk = k.keyword_gbk)");

// Where the engines differ, the statements above name a part of their own that this fills in.
struct EnginePart
{
    QLatin1StringView name;
    QLatin1StringView sqlite;
    QLatin1StringView postgreSql;
};

// A part that one engine's table below fills in.
struct NamedPart
{
    QLatin1StringView name;
    QLatin1StringView text;
};

// The latest value of a column among the records that know it, the earliest origin and the bits of
// all engines: aggregates of our own on SQLite (SqliteAggregates.h), PostgreSQL's ordered ones on a
// server. Without ours, the value rides at the end of a text that sorts as the record's time, then
// its id, and max() of the texts picks it.
#ifdef VORNIX_DIRECT_SQL
constexpr NamedPart kSqliteAggregates[] = {
    {QLatin1StringView("{latest index}"),
     QLatin1StringView("latest_value(r.found, r.id, r.index_value)")},
    {QLatin1StringView("{latest pages}"),
     QLatin1StringView("latest_value(r.found, r.id, r.page_count)")},
    {QLatin1StringView("{first origin}"),
     QLatin1StringView("earliest_value(r.found, r.id, r.origin)")},
    {QLatin1StringView("{all engines}"), QLatin1StringView("bit_or(r.engine)")},
};
#else
constexpr NamedPart kSqliteAggregates[] = {
    {QLatin1StringView("{latest index}"),
     QLatin1StringView("CAST(substr(max(CASE WHEN r.index_value IS NOT NULL "
                       "THEN printf('%013d%013d%d', r.found, r.id, r.index_value) END), 27) "
                       "AS INTEGER)")},
    {QLatin1StringView("{latest pages}"),
     QLatin1StringView("CAST(substr(max(CASE WHEN r.page_count IS NOT NULL "
                       "THEN printf('%013d%013d%d', r.found, r.id, r.page_count) END), 27) "
                       "AS INTEGER)")},
    {QLatin1StringView("{first origin}"),
     QLatin1StringView("substr(min(printf('%013d%013d', r.found, r.id) || r.origin), 27)")},
    {QLatin1StringView("{all engines}"), QLatin1StringView("sum(DISTINCT r.engine)")},
};
#endif

constexpr NamedPart kServerAggregates[] = {
    {QLatin1StringView("{latest index}"),
     QLatin1StringView("(array_agg(r.index_value ORDER BY r.found DESC, r.id DESC) "
                       "FILTER (WHERE r.index_value IS NOT NULL))[1]")},
    {QLatin1StringView("{latest pages}"),
     QLatin1StringView("(array_agg(r.page_count ORDER BY r.found DESC, r.id DESC) "
                       "FILTER (WHERE r.page_count IS NOT NULL))[1]")},
    {QLatin1StringView("{first origin}"),
     QLatin1StringView("(array_agg(r.origin ORDER BY r.found, r.id))[1]")},
    {QLatin1StringView("{all engines}"), QLatin1StringView("bit_or(r.engine)")},
};

constexpr EnginePart kEngineParts[] = {
    {QLatin1StringView("{run ids}"), QLatin1StringView("SELECT value FROM json_each(:runs)"),
     QLatin1StringView(
         "SELECT CAST(value AS BIGINT) FROM json_array_elements_text(CAST(:runs AS json))")},
    // A Latin word of the intent table against its pattern (LatinWordPattern): A to Z lowered
    // alone, as the table's own matching lowers them.
    {QLatin1StringView("{latin keyword}"), QLatin1StringView("(' ' || lower(k.keyword) || ' ')"),
     QLatin1StringView("translate(k.keyword, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', "
                       "'abcdefghijklmnopqrstuvwxyz')")},
    {QLatin1StringView("{latin match}"), QLatin1StringView("GLOB"), QLatin1StringView("~")},
    {QLatin1StringView("{position}"), QLatin1StringView("instr"), QLatin1StringView("strpos")},
    // SQLite's LIKE ignores the case of Latin letters; so shall PostgreSQL's.
    {QLatin1StringView("{like}"), QLatin1StringView("LIKE"), QLatin1StringView("ILIKE")},
    // Empty values first going up, last going down, as SQLite orders them.
    {QLatin1StringView("{nulls up}"), QLatin1StringView(""), QLatin1StringView(" NULLS FIRST")},
    {QLatin1StringView("{nulls down}"), QLatin1StringView(""), QLatin1StringView(" NULLS LAST")},
};

QString ForEngine(SqlDialect dialect, QString sql)
{
    const bool sqlite = dialect == SqlDialect::Sqlite;
    for (const EnginePart &part : kEngineParts)
        sql.replace(part.name, sqlite ? part.sqlite : part.postgreSql);
    for (const NamedPart &part : sqlite ? kSqliteAggregates : kServerAggregates)
        sql.replace(part.name, part.text);
    return SqlIn(dialect, sql);
}

// What the user's filter asks of a keyword; an unset bound is NULL and lets every row through.
// Every value is cast: PostgreSQL cannot tell the type of a bare placeholder beside IS NULL. The
// words and intents follow as conditions of their own (FilterSql), one placeholder a word: a
// list bound as one JSON value would be read anew for every row, and cost a scan many times over.
const QString kFilterSql = QStringLiteral(
    "(CAST(:showUnlisted AS {int}) = 1 OR k.listed > 0) "
    "AND (CAST(:minIndex AS {int}) IS NULL OR k.index_value >= CAST(:minIndex AS {int})) "
    "AND (CAST(:maxIndex AS {int}) IS NULL OR k.index_value <= CAST(:maxIndex AS {int})) "
    "AND (CAST(:minPages AS {int}) IS NULL OR k.page_count >= CAST(:minPages AS {int})) "
    "AND (CAST(:maxPages AS {int}) IS NULL OR k.page_count <= CAST(:maxPages AS {int})) "
    "AND (CAST(:engine AS {int}) IS NULL OR (k.engines & CAST(:engine AS {int})) <> 0)");

// The saved keywords a re-check looks up, never looked up first, then the longest not looked up.
// A lookup that a page answered without a value (an index page without today's row) counts as
// one at its time, or the same keywords would come first every time.
const QString kRefreshSql = QStringLiteral(
    "SELECT c.keyword_gbk, c.level, c.engines FROM (SELECT k.keyword_gbk, k.level, k.engines, "
    "k.id, (SELECT max(x.found) FROM records x WHERE x.keyword_gbk = k.keyword_gbk "
    "AND coalesce(x.failed_lookup, '') <> 'page' AND {answered}) AS looked "
    "FROM keywords k WHERE {filter}) c "
    "WHERE CAST(:before AS {int}) IS NULL OR c.looked IS NULL "
    "OR c.looked < CAST(:before AS {int}) "
    "ORDER BY c.looked IS NOT NULL, c.looked, c.id");

// The shown columns, the GBK bytes, the latest record's cause and the count where it is known,
// over either select above.
const QString kOuterSql = QStringLiteral(
    "SELECT q.keyword, q.index_value, q.page_count, q.competition, q.engines, q.level, q.times, "
    "q.first_found, q.last_updated, q.origin, NULL AS intent, s.status, q.keyword_gbk, "
    "s.cause_kind, "
    "s.cause_status, s.cause_address, s.cause_detail, s.failed_lookup, q.total "
    "FROM ({source}) q LEFT JOIN records s ON s.id = q.status_record ORDER BY {order}");

// What sorting by each column sorts by, in the order of KeywordColumn.
constexpr const char *kSortBy[kKeywordColumnCount] = {
    "q.sort_key",    "q.index_value", "q.page_count",  "q.competition",  "q.engines",
    "q.level",       "q.times",       "q.first_found", "q.last_updated", "q.origin",
    "q.index_value",  // intents are not sorted by: as by the index value
    "s.status",
};

QString LikePattern(QString word)
{
    word.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("%"), QStringLiteral("\\%"))
        .replace(QStringLiteral("_"), QStringLiteral("\\_"));
    return QStringLiteral("%") + word + QStringLiteral("%");
}

QString JsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QVariant Optional(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::LongLong));
}

// A Latin word of the intent table as a whole word, on a keyword as {latin keyword} gives it:
// no Latin letter on either side.
QString LatinWordPattern(SqlDialect dialect, const QString &word)
{
    if (dialect == SqlDialect::Sqlite)
        return QStringLiteral("*[^a-z]") + word + QStringLiteral("[^a-z]*");
    const QString notLetter = QStringLiteral("[^abcdefghijklmnopqrstuvwxyz]");
    return QStringLiteral("(^|") + notLetter + QStringLiteral(")") + word + QStringLiteral("(") +
        notLetter + QStringLiteral("|$)");
}

// Binds `value` under a new name of `prefix` and returns the name.
QString Placeholder(QVariantMap &values, QLatin1StringView prefix, const QVariant &value)
{
    const QString name = QLatin1Char(':') + prefix + QString::number(values.size());
    values[name] = value;
    return name;
}

// Words as SQL conditions: a keyword must hold one of each word's alternatives and none of the
// words left out; with intents, it must hold a word of the table of one of them (or, asking
// for none, no word of any). Only the placeholders' names are written into the text.
QString WordsSql(SqlDialect dialect, const KeywordFilter &filter, QVariantMap &values)
{
    const auto like = [&](const QString &word) {
        return QStringLiteral("k.keyword {like} ") +
            Placeholder(values, QLatin1StringView("word"), LikePattern(word)) +
            QStringLiteral(" ESCAPE '\\'");
    };
    QString sql;
    const FilterWords words = ParseFilterWords(filter.words);
    for (const QStringList &alternatives : words.include) {
        QStringList either;
        for (const QString &word : alternatives)
            either << like(word);
        sql += QStringLiteral(" AND (") + either.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    for (const QString &word : words.exclude + filter.leftOut) {
        if (!word.isEmpty())
            sql += QStringLiteral(" AND NOT ") + like(word);
    }
#ifdef VORNIX_DIRECT_SQL
    // On a file the table itself reads each keyword (SqliteAggregates.h), several times faster.
    if (filter.intents && dialect == SqlDialect::Sqlite) {
        sql += *filter.intents ? QStringLiteral(" AND (keyword_intents(k.keyword) & ") +
                Placeholder(values, QLatin1StringView("intents"), qint64(*filter.intents)) +
                QStringLiteral(") <> 0")
                               : QStringLiteral(" AND keyword_intents(k.keyword) = 0");
        return sql;
    }
#endif
    if (filter.intents) {
        const IntentMask asked = *filter.intents ? *filter.intents : ~IntentMask(0);
        QStringList any;
        for (const IntentRule &rule : IntentRules()) {
            if (!(asked & IntentBit(rule.intent)))
                continue;
            for (const QString &word : rule.words) {
                if (IsLatinWord(word))
                    any << QStringLiteral("{latin keyword} {latin match} ") +
                            Placeholder(values, QLatin1StringView("latin"),
                                        LatinWordPattern(dialect, word));
                else
                    any << QStringLiteral("{position}(k.keyword, ") +
                            Placeholder(values, QLatin1StringView("intent"), word) +
                            QStringLiteral(") > 0");
            }
        }
        sql += (*filter.intents ? QStringLiteral(" AND (") : QStringLiteral(" AND NOT (")) +
            any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return sql;
}

// What the filter asks, with its values under the names it binds.
QString FilterSql(SqlDialect dialect, const KeywordFilter &filter, QVariantMap &values)
{
    values[QStringLiteral(":showUnlisted")] = int(filter.showUnlisted);
    values[QStringLiteral(":minIndex")] = Optional(filter.minIndex);
    values[QStringLiteral(":maxIndex")] = Optional(filter.maxIndex);
    values[QStringLiteral(":minPages")] = Optional(filter.minPages);
    values[QStringLiteral(":maxPages")] = Optional(filter.maxPages);
    values[QStringLiteral(":engine")] =
        filter.engine ? QVariant(EngineBit(*filter.engine)) : QVariant(QMetaType(QMetaType::UInt));
    return QLatin1Char('(') + kFilterSql + WordsSql(dialect, filter, values) + QLatin1Char(')');
}

}  // namespace

QString RunsJson(const std::vector<RunId> &runs)
{
    QJsonArray ids;
    for (const RunId run : runs)
        ids.append(qint64(run));
    return JsonText(ids);
}

BoundSql KeywordSelect(SqlDialect dialect, const std::vector<RunId> &runs,
                       const KeywordFilter &filter, const KeywordOrder &order)
{
    BoundSql select;
    const QString filterSql = FilterSql(dialect, filter, select.values);
    // Put together by name: the statements hold printf's own % signs.
    const QString orderBy = QLatin1StringView(kSortBy[int(order.column)]) +
        (order.order == Qt::AscendingOrder ? QStringLiteral(" ASC{nulls up}")
                                           : QStringLiteral(" DESC{nulls down}"));
    select.sql = ForEngine(
        dialect,
        QString(kOuterSql)
            .replace(QStringLiteral("{source}"), runs.empty() ? kAllRunsSql : kChosenRunsSql)
            .replace(QStringLiteral("{sort key}"),
                     order.column == KeywordColumn::Keyword ? kSortKeySql : QStringLiteral("NULL"))
            .replace(QStringLiteral("{filter}"), filterSql)
            .replace(QStringLiteral("{found}"),
                     FoundCounts(QStringLiteral("r"), QStringLiteral("c.find = 1")))
            .replace(QStringLiteral("{order}"), orderBy));
    if (!runs.empty())
        select.values[QStringLiteral(":runs")] = RunsJson(runs);
    return select;
}

BoundSql RefreshSelect(SqlDialect dialect, const KeywordFilter &filter,
                       std::optional<qint64> measuredBefore, std::optional<qint64> limit)
{
    BoundSql select;
    const QString filterSql = FilterSql(dialect, filter, select.values);
    select.sql =
        ForEngine(dialect,
                  QString(kRefreshSql)
                      .replace(QStringLiteral("{filter}"), filterSql)
                      .replace(QStringLiteral("{answered}"), AnsweredSql(QStringLiteral("x"))));
    select.values[QStringLiteral(":before")] = Optional(measuredBefore);
    if (limit) {
        select.sql += QStringLiteral(" LIMIT :limit");
        select.values[QStringLiteral(":limit")] = *limit;
    }
    return select;
}

BoundSql SavedKeywordsOf(BoundSql select)
{
    select.sql = QStringLiteral("SELECT keyword_gbk, level, engines FROM (") + select.sql +
        QStringLiteral(") AS shown");
    return select;
}

bool ExecBound(QSqlQuery &query, const BoundSql &statement)
{
    if (!query.prepare(statement.sql))
        return false;
    for (auto value = statement.values.begin(); value != statement.values.end(); ++value)
        query.bindValue(value.key(), value.value());
    return query.exec();
}
