#include "KeywordSelect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

#include "library/KeywordMerge.h"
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

// The keywords of the chosen runs, merged from their records in one pass over them. The latest
// value of a column is carried in a text that sorts by when it was found, then by record, as the
// merged table orders them: max() of it picks the record, and the value is cut from its end.
// Every row is made before the first is given, so that the count comes with them.
const QString kChosenRunsSql = QStringLiteral(
    "WITH chosen(run) AS (SELECT value FROM json_each(:runs)), "
    "merged AS (SELECT r.keyword_gbk, min(r.keyword) AS keyword, "
    "sum(DISTINCT r.engine) AS engines, min(r.level) AS level, {found}, "
    "CAST(substr(max(CASE WHEN r.index_value IS NOT NULL "
    "THEN printf('%013d%013d%d', r.found, r.id, r.index_value) END), 27) AS INTEGER) "
    "AS index_value, "
    "CAST(substr(max(CASE WHEN r.page_count IS NOT NULL "
    "THEN printf('%013d%013d%d', r.found, r.id, r.page_count) END), 27) AS INTEGER) "
    "AS page_count, "
    "substr(min(printf('%013d%013d', r.found, r.id) || r.origin), 27) AS origin "
    "FROM records r WHERE r.run IN (SELECT run FROM chosen) "
    "AND coalesce(r.failed_lookup, '') <> 'page' GROUP BY r.keyword_gbk) "
    "SELECT k.keyword, k.index_value, k.page_count, "
    "CASE WHEN k.index_value > 0 AND k.page_count IS NOT NULL "
    "THEN CAST(k.page_count AS REAL) / k.index_value END AS competition, "
    "k.engines, k.level, k.times, k.first_found, k.last_updated, k.origin, k.keyword_gbk, "
    "kw.sort_key, "
    "CASE WHEN k.listed > 0 THEN NULL ELSE (SELECT x.id FROM records x "
    "WHERE x.keyword_gbk = k.keyword_gbk AND x.run IN (SELECT run FROM chosen) "
    "ORDER BY x.found DESC, x.id DESC LIMIT 1) END AS status_record, "
    "count(*) OVER () AS total "
    "FROM merged k JOIN keywords kw ON kw.keyword_gbk = k.keyword_gbk WHERE {filter}");

// What the user's filter asks of a keyword; an unset bound is NULL and lets every row through,
// and no words spare each row its reading of an empty list.
const QString kFilterSql =
    QStringLiteral("(:showUnlisted OR k.listed > 0) "
                   "AND (:minIndex IS NULL OR k.index_value >= :minIndex) "
                   "AND (:maxIndex IS NULL OR k.index_value <= :maxIndex) "
                   "AND (:minPages IS NULL OR k.page_count >= :minPages) "
                   "AND (:maxPages IS NULL OR k.page_count <= :maxPages) "
                   "AND (:engine IS NULL OR (k.engines & :engine) <> 0) "
                   "AND (:include = '[]' OR NOT EXISTS (SELECT 1 FROM json_each(:include) w "
                   "WHERE k.keyword NOT LIKE w.value ESCAPE '\\')) "
                   "AND (:exclude = '[]' OR NOT EXISTS (SELECT 1 FROM json_each(:exclude) w "
                   "WHERE k.keyword LIKE w.value ESCAPE '\\'))");

// The saved keywords a re-check looks up, never measured first, then the longest unmeasured.
const QString kRefreshSql =
    QStringLiteral("SELECT k.keyword_gbk, k.level, k.engines FROM keywords k WHERE {filter} "
                   "AND (:before IS NULL OR k.index_time IS NULL OR k.index_time < :before) "
                   "ORDER BY k.index_time IS NOT NULL, k.index_time, k.id LIMIT :limit");

// The shown columns, the GBK bytes, the latest record's cause and the count where it is known,
// over either select above.
const QString kOuterSql = QStringLiteral(
    "SELECT q.keyword, q.index_value, q.page_count, q.competition, q.engines, q.level, q.times, "
    "q.first_found, q.last_updated, q.origin, s.status, q.keyword_gbk, s.cause_kind, "
    "s.cause_status, s.cause_address, s.cause_detail, s.failed_lookup, q.total "
    "FROM ({source}) q LEFT JOIN records s ON s.id = q.status_record ORDER BY {order}");

// What sorting by each column sorts by, in the order of KeywordColumn.
constexpr const char *kSortBy[kKeywordColumnCount] = {
    "q.sort_key", "q.index_value", "q.page_count",   "q.competition", "q.engines", "q.level",
    "q.times",    "q.first_found", "q.last_updated", "q.origin",      "s.status",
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

// The filter's values under the names kFilterSql binds.
void BindFilter(const KeywordFilter &filter, QVariantMap &values)
{
    QJsonArray include;
    QJsonArray exclude;
    const QStringList words =
        filter.words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (word == QStringLiteral("-"))
            continue;
        if (word.startsWith(QLatin1Char('-')))
            exclude.append(LikePattern(word.mid(1)));
        else
            include.append(LikePattern(word));
    }
    values[QStringLiteral(":showUnlisted")] = int(filter.showUnlisted);
    values[QStringLiteral(":minIndex")] = Optional(filter.minIndex);
    values[QStringLiteral(":maxIndex")] = Optional(filter.maxIndex);
    values[QStringLiteral(":minPages")] = Optional(filter.minPages);
    values[QStringLiteral(":maxPages")] = Optional(filter.maxPages);
    values[QStringLiteral(":engine")] =
        filter.engine ? QVariant(EngineBit(*filter.engine)) : QVariant(QMetaType(QMetaType::UInt));
    values[QStringLiteral(":include")] = JsonText(include);
    values[QStringLiteral(":exclude")] = JsonText(exclude);
}

}  // namespace

QString RunsJson(const std::vector<RunId> &runs)
{
    QJsonArray ids;
    for (const RunId run : runs)
        ids.append(qint64(run));
    return JsonText(ids);
}

BoundSql KeywordSelect(const std::vector<RunId> &runs, const KeywordFilter &filter,
                       const KeywordOrder &order)
{
    BoundSql select;
    // Put together by name: the statements hold printf's own % signs.
    const QString orderBy = QLatin1StringView(kSortBy[int(order.column)]) +
        (order.order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    select.sql =
        QString(kOuterSql)
            .replace(QStringLiteral("{source}"), runs.empty() ? kAllRunsSql : kChosenRunsSql)
            .replace(QStringLiteral("{filter}"), kFilterSql)
            .replace(QStringLiteral("{found}"), FoundCounts(QStringLiteral("r")))
            .replace(QStringLiteral("{order}"), orderBy);
    if (!runs.empty())
        select.values[QStringLiteral(":runs")] = RunsJson(runs);
    BindFilter(filter, select.values);
    return select;
}

BoundSql RefreshSelect(const KeywordFilter &filter, std::optional<qint64> measuredBefore,
                       std::optional<qint64> limit)
{
    BoundSql select;
    select.sql = QString(kRefreshSql).replace(QStringLiteral("{filter}"), kFilterSql);
    BindFilter(filter, select.values);
    select.values[QStringLiteral(":before")] = Optional(measuredBefore);
    select.values[QStringLiteral(":limit")] = limit.value_or(-1);
    return select;
}

BoundSql SavedKeywordsOf(BoundSql select)
{
    select.sql = QStringLiteral("SELECT keyword_gbk, level, engines FROM (") + select.sql +
        QStringLiteral(")");
    return select;
}
