#include "KeywordMerge.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "library/ChineseSortKey.h"

namespace {

// A records condition for the records under one alias; a failed page's record is no finding of
// its keyword.
QString For(const QString &records, const QString &alias)
{
    return QStringLiteral("(") + QString(records).replace(QStringLiteral("%1"), alias) +
        QStringLiteral(") AND %1.failed_lookup IS NOT 'page'").arg(alias);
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

}  // namespace

QString MergedKeywordsSql(const QString &records, const QString &keywords)
{
    return QStringLiteral("SELECT r.keyword_gbk, min(r.keyword) AS keyword, kw.sort_key, ") +
        LatestOf(QStringLiteral("index_value"), QStringLiteral("index_time"), records) +
        QStringLiteral(", ") +
        LatestOf(QStringLiteral("page_count"), QStringLiteral("page_time"), records) +
        QStringLiteral(", sum(DISTINCT r.engine) AS engines, min(r.level) AS level, "
                       "count(*) AS times, sum(r.status = 'listed') AS listed, "
                       "min(r.found) AS first_found, max(r.found) AS last_updated, "
                       "(SELECT x.origin FROM records x WHERE x.keyword_gbk = r.keyword_gbk AND ") +
        For(records, QStringLiteral("x")) +
        QStringLiteral(" ORDER BY x.found, x.id LIMIT 1) AS origin "
                       "FROM records r JOIN keywords kw ON kw.keyword_gbk = r.keyword_gbk WHERE ") +
        For(records, QStringLiteral("r")) + QStringLiteral(" AND ") + keywords +
        QStringLiteral(" GROUP BY r.keyword_gbk");
}

QSqlError RecomputeAffectedKeywords(QSqlDatabase &db)
{
    return RunStatements(
        db,
        {QStringLiteral("DELETE FROM keywords WHERE keyword_gbk IN temp.affected_keywords "
                        "AND NOT EXISTS (SELECT 1 FROM records r "
                        "WHERE r.keyword_gbk = keywords.keyword_gbk)"),
         QStringLiteral("INSERT OR REPLACE INTO keywords(") + kMergedColumns +
             QStringLiteral(") ") +
             MergedKeywordsSql(QStringLiteral("1"),
                               QStringLiteral("r.keyword_gbk IN temp.affected_keywords"))});
}

QSqlError FillKeywords(QSqlDatabase &db)
{
    // Rows with their collation keys first, which only this program can make; the merged
    // values then come from the records as for any other recomputation.
    QSqlQuery keywords(db);
    keywords.setForwardOnly(true);
    if (!keywords.exec(
            QStringLiteral("SELECT keyword_gbk, min(keyword) FROM records GROUP BY keyword_gbk")))
        return keywords.lastError();
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral(
            "INSERT INTO keywords(keyword_gbk, keyword, sort_key, engines, level, times, "
            "listed, first_found, last_updated, origin) VALUES(?, ?, ?, 0, 0, 0, 0, 0, 0, '')")))
        return insert.lastError();
    while (keywords.next()) {
        const QString keyword = keywords.value(1).toString();
        insert.addBindValue(keywords.value(0));
        insert.addBindValue(keyword);
        insert.addBindValue(ChineseSortKey(keyword));
        if (!insert.exec())
            return insert.lastError();
    }
    return RecomputeAllKeywords(db);
}

QSqlError RecomputeAllKeywords(QSqlDatabase &db)
{
    return RunStatements(db,
                         {QStringLiteral("INSERT OR REPLACE INTO keywords(") + kMergedColumns +
                          QStringLiteral(") ") +
                          MergedKeywordsSql(QStringLiteral("1"), QStringLiteral("1"))});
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
