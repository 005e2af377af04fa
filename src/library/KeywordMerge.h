#pragma once

#include <vector>

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "library/SqlColumns.h"

// The merged keywords table holds one row per keyword (its GBK bytes) over all runs and engines:
// the latest index value and page count, the engines, the shallowest level, how often it was
// found and listed, when first and last, and the origin it was first found with. The writer
// keeps each row current as records arrive (KeywordTotals.h); everything else recomputes rows
// from the records with the one query below, so both ways agree.

// Whether the record under `alias` is a find: a re-check's record looks a saved keyword up again
// and finds nothing, so it gives the merged row its values and their times but does not count
// as found (times, listed, the level, engines, first found and the origin stay the crawls'); it
// does bring the row's last update to its time when a page answered it.
QString FoundSql(const QString &alias);

// Whether the record under `alias` is a lookup that a page answered, with a value or without
// one (an index page without today's row): the keyword was looked at then. Its failed lookups
// leave it skipped without a value.
QString AnsweredSql(const QString &alias);

// The aggregates times, listed, first_found and last_updated, in this order, of the records
// under `alias`: over the finds, but for first_found, which a re-check never comes before, and
// last_updated, the latest find or answered re-check (最近更新).
QString FoundCounts(const QString &alias);
// The same where `found` tells a find, a condition of the query's own (one that knows the runs'
// kinds already).
QString FoundCounts(const QString &alias, const QString &found);

// 竞争度: page count ÷ index value; NULL without a page count or a positive index value.
inline const QString kCompetitionSql =
    QStringLiteral("CASE WHEN index_value > 0 AND page_count IS NOT NULL "
                   "THEN CAST(page_count AS {real}) / index_value END");

// The merged rows, as the keywords table's columns from keyword_gbk to origin (by name), of the
// keywords that `keywords` (a condition on the records' alias r) chooses, computed from the records
// that `records` (a condition with %1 for a records alias) lets through. Each keyword must have its
// row in the keywords table already: the collation key comes from there.
QString MergedKeywordsSql(const QString &records, const QString &keywords);

// A keyword's row as it waits for the merge to fill it in: its collation key, which only this
// program makes, and nothing merged yet. The columns, and the values in their order.
extern const std::vector<const Column *> kNewKeywordColumns;
std::vector<QVariant> NewKeywordRow(const QVariant &keywordGbk, const QString &keyword);

// Recomputes from the records the rows of the keywords listed in the temporary table
// affected_keywords and removes those that no record is left for. Here and below: the SQL error, if
// any.
QSqlError RecomputeAffectedKeywords(QSqlDatabase &db);

// Fills the keywords table from all records; for a library that had none.
QSqlError FillKeywords(QSqlDatabase &db);

// Recomputes every row of the keywords table from the records; each row must be there already.
QSqlError RecomputeAllKeywords(QSqlDatabase &db);

// Runs the statements in order up to the first that fails.
QSqlError RunStatements(QSqlDatabase &db, const QStringList &statements);
