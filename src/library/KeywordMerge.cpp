#include "KeywordMerge.h"

#include <utility>
#include <vector>

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "library/BatchedInsert.h"
#include "library/ChineseSortKey.h"
#include "library/LibraryColumns.h"
#include "library/SqlDialect.h"

namespace {

// A records condition for the records under one alias; a failed page's record is no finding of
// its keyword.
QString For(const QString &records, const QString &alias)
{
    return QStringLiteral("(") + QString(records).replace(QStringLiteral("%1"), alias) +
        QStringLiteral(") AND coalesce(%1.failed_lookup, '') <> 'page'").arg(alias);
}

const QString kMergedColumns =
    QStringLiteral("keyword_gbk, keyword, sort_key, index_value, index_time, page_count, "
                   "page_time, engines, level, times, listed, first_found, last_updated, origin");

// The latest value of a column among a keyword's records that know it, and when it was found.
QString LatestOf(const QString &column, const QString &timeColumn, const QString &records)
{
    const QString from = QStringLiteral("FROM records x WHERE x.keyword_gbk = r.keyword_gbk AND ") +
        For(records, QStringLiteral("x")) + QStringLiteral(" AND x.") + column +
        QStringLiteral(" IS NOT NULL");
    return QStringLiteral("(SELECT x.%1 %2 ORDER BY x.found DESC, x.id DESC LIMIT 1) AS %1, "
                          "(SELECT max(x.found) %2) AS %3")
        .arg(column, from, timeColumn);
}

// Stores merged rows over the rows of their keywords; the rows keep their ids.
QString StoreMerged(const QString &merged)
{
    QStringList updates;
    for (const QString &column : kMergedColumns.split(QStringLiteral(", ")).mid(1))
        updates << column + QStringLiteral(" = excluded.") + column;
    return QStringLiteral("INSERT INTO keywords(") + kMergedColumns + QStringLiteral(") ") +
        merged + QStringLiteral(" ON CONFLICT(keyword_gbk) DO UPDATE SET ") +
        updates.join(QStringLiteral(", "));
}

}  // namespace

QString FoundCounts(const QString &alias)
{
    return FoundCounts(alias, FoundSql(alias));
}

QString FoundCounts(const QString &alias, const QString &found)
{
    // A keyword whose re-checks all failed, and whose crawls' runs were deleted, keeps the time of
    // its first record as its last update: the column is never empty.
    return QStringLiteral("sum(CASE WHEN %1 THEN 1 ELSE 0 END) AS times, "
                          "sum(CASE WHEN %2.status = 'listed' AND %1 THEN 1 ELSE 0 END) AS listed, "
                          "min(%2.found) AS first_found, "
                          "coalesce(max(CASE WHEN %1 OR %3 THEN %2.found END), min(%2.found)) "
                          "AS last_updated")
        .arg(found, alias, AnsweredSql(alias));
}

QString AnsweredSql(const QString &alias)
{
    return QStringLiteral("(%1.status <> 'skipped' OR %1.index_value IS NOT NULL "
                          "OR %1.page_count IS NOT NULL)")
        .arg(alias);
}

QString FoundSql(const QString &alias)
{
    return QStringLiteral("(%1.run NOT IN (SELECT id FROM runs WHERE kind = 'refresh'))")
        .arg(alias);
}

QString MergedKeywordsSql(const QString &records, const QString &keywords)
{
    return QStringLiteral("SELECT r.keyword_gbk, min(r.keyword) AS keyword, kw.sort_key, ") +
        LatestOf(QStringLiteral("index_value"), QStringLiteral("index_time"), records) +
        QStringLiteral(", ") +
        LatestOf(QStringLiteral("page_count"), QStringLiteral("page_time"), records) +
        QStringLiteral(", sum(DISTINCT r.engine) AS engines, min(r.level) AS level, ") +
        FoundCounts(QStringLiteral("r")) +
        QStringLiteral(", "
                       "(SELECT x.origin FROM records x WHERE x.keyword_gbk = r.keyword_gbk AND ") +
        For(records, QStringLiteral("x")) +
        QStringLiteral(" ORDER BY x.found, x.id LIMIT 1) AS origin "
                       "FROM records r JOIN keywords kw ON kw.keyword_gbk = r.keyword_gbk WHERE ") +
        For(records, QStringLiteral("r")) + QStringLiteral(" AND ") + keywords +
        QStringLiteral(" GROUP BY r.keyword_gbk, kw.sort_key");
}

const std::vector<const Column *> kNewKeywordColumns{
    &kKeywordGbk, &kKeyword, &kSortKey,    &kEngines,     &kLevel,
    &kTimes,      &kListed,  &kFirstFound, &kLastUpdated, &kOrigin};

std::vector<QVariant> NewKeywordRow(const QVariant &keywordGbk, const QString &keyword)
{
    // An empty origin, not a missing one: the column takes no NULL.
    return {keywordGbk, keyword, ChineseSortKey(keyword), 0, 0, 0, 0, 0, 0, QStringLiteral("")};
}

QSqlError RecomputeAffectedKeywords(QSqlDatabase &db)
{
    const QString affected = QStringLiteral("(SELECT keyword_gbk FROM affected_keywords)");
    const SqlDialect dialect = DialectOf(db);
    // PostgreSQL never gathers a temporary table's statistics by itself: a table emptied and
    // filled again run after run looks ever larger, until the planner reads every record for it.
    if (dialect == SqlDialect::PostgreSql) {
        if (const QSqlError error =
                RunStatements(db, {QStringLiteral("ANALYZE affected_keywords")});
            error.isValid())
            return error;
    }
    // On a server the rows are locked first, in the writers' order: a writer's records that come
    // meanwhile are then either all in the records read below or wait to be added after. Only
    // their count comes back: a whole library's copy locks millions.
    return RunStatements(
        db,
        {SqlIn(
             dialect,
             QStringLiteral("SELECT count(*) FROM (SELECT id FROM keywords WHERE keyword_gbk IN ") +
                 affected + QStringLiteral(" ORDER BY keyword_gbk {lock}) locked")),
         QStringLiteral("DELETE FROM keywords WHERE keyword_gbk IN ") + affected +
             QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM records r "
                            "WHERE r.keyword_gbk = keywords.keyword_gbk)"),
         StoreMerged(MergedKeywordsSql(QStringLiteral("TRUE"),
                                       QStringLiteral("r.keyword_gbk IN ") + affected))});
}

QSqlError FillKeywords(QSqlDatabase &db)
{
    // Rows with their collation keys first, which only this program can make; the merged
    // values then come from the records as for any other recomputation.
    // All read before the first insert: PostgreSQL's driver drops what a forward-only query has
    // not yet fetched when the connection runs another statement.
    std::vector<std::pair<QVariant, QString>> found;
    {
        QSqlQuery keywords(db);
        keywords.setForwardOnly(true);
        if (!keywords.exec(QStringLiteral(
                "SELECT keyword_gbk, min(keyword) FROM records GROUP BY keyword_gbk")))
            return keywords.lastError();
        while (keywords.next())
            found.emplace_back(keywords.value(0), keywords.value(1).toString());
    }
    BatchedInsert insert(db, QStringLiteral("keywords"), kNewKeywordColumns);
    for (const auto &[bytes, keyword] : found) {
        if (auto error = insert.Add(NewKeywordRow(bytes, keyword)))
            return *error;
    }
    if (auto error = insert.Flush())
        return *error;
    return RecomputeAllKeywords(db);
}

QSqlError RecomputeAllKeywords(QSqlDatabase &db)
{
    return RunStatements(
        db, {StoreMerged(MergedKeywordsSql(QStringLiteral("TRUE"), QStringLiteral("TRUE")))});
}

QSqlError RunStatements(QSqlDatabase &db, const QStringList &statements)
{
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement))
            return query.lastError();
    }
    return {};
}
