#include "LibrarySchema.h"

#include <QSqlQuery>
#include <QStringList>

#include "library/KeywordMerge.h"
#include "library/ReadableViews.h"
#include "library/SqlDialect.h"

namespace {

// The view sorts by any of these columns, empty values first going up and last going down.
const char *const kSortedColumns[] = {"sort_key",    "index_value", "page_count",
                                      "competition", "engines",     "level",
                                      "times",       "first_found", "last_updated"};

QStringList KeywordIndexes()
{
    QStringList statements;
    for (const char *column : kSortedColumns) {
        statements << QStringLiteral("CREATE INDEX keywords_%1 ON keywords(%1{nulls low})")
                          .arg(QLatin1StringView(column));
    }
    return statements;
}

// Times are milliseconds since 1970 UTC; keywords are kept as text for people and as GBK bytes
// for identity; engines are bits (see StoredValues.h).
QStringList Version1()
{
    return {
        QStringLiteral("CREATE TABLE runs("
                       "id {id}, "
                       "session TEXT NOT NULL, "  // the writer that owns a running run
                       "started {int} NOT NULL, "
                       "ended {int}, "
                       "seed TEXT NOT NULL, "
                       "seed_gbk {bytes} NOT NULL, "
                       "engines {int} NOT NULL, "
                       "depth {int} NOT NULL, "
                       "interval {int} NOT NULL, "
                       "low_index_filter {int} NOT NULL, "
                       "mode TEXT NOT NULL, "
                       "outcome TEXT NOT NULL, "
                       "listed {int} NOT NULL DEFAULT 0, "
                       "filtered {int} NOT NULL DEFAULT 0, "
                       "skipped {int} NOT NULL DEFAULT 0, "
                       "requests {int} NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX runs_started ON runs(started)"),
        QStringLiteral("CREATE TABLE records("
                       "id {id}, "
                       "run {int} NOT NULL, "
                       "engine {int} NOT NULL, "
                       "level {int} NOT NULL, "
                       "keyword TEXT NOT NULL, "
                       "keyword_gbk {bytes} NOT NULL, "
                       "index_value {int}, "  // NULL where its lookup failed
                       "page_count {int}, "
                       "origin TEXT NOT NULL, "
                       "status TEXT NOT NULL, "
                       "cause_kind TEXT, "
                       "cause_status {int}, "
                       "cause_address {bytes}, "  // the bytes as the cause holds them
                       "cause_detail {bytes}, "
                       "failed_lookup TEXT, "
                       "found {int} NOT NULL)"),
        QStringLiteral("CREATE INDEX records_run ON records(run)"),
        QStringLiteral("CREATE INDEX records_keyword ON records(keyword_gbk, found)"),
    };
}

QStringList Version2()
{
    QStringList statements{
        QStringLiteral("CREATE TABLE keywords("
                       "id {id}, "
                       "keyword_gbk {bytes} NOT NULL UNIQUE, "
                       "keyword TEXT NOT NULL, "
                       "sort_key {bytes} NOT NULL, "
                       "index_value {int}, "
                       "index_time {int}, "
                       "page_count {int}, "
                       "page_time {int}, "
                       "competition {real} GENERATED ALWAYS AS (") +
            kCompetitionSql +
            QStringLiteral(") {virtual}, "
                           "engines {int} NOT NULL, "
                           "level {int} NOT NULL, "
                           "times {int} NOT NULL, "
                           "listed {int} NOT NULL, "
                           "first_found {int} NOT NULL, "
                           "last_updated {int} NOT NULL, "
                           "origin TEXT NOT NULL)"),
    };
    statements << KeywordIndexes();
    return statements;
}

// What version 2 kept as a value without a page showing it, as far as a record tells: the value
// of the lookup that failed and of the lookups after it, and the index value read off a page
// that was no index page (a cause on a record whose lookups did not fail). A bad depth setting
// is a cause too, but its record's values were read. The stand-ins that leave no trace (1 for
// an index page without today's row, 0 for a search page without its count) cannot be told from
// values and stay.
QStringList Version3()
{
    return {
        QStringLiteral("UPDATE records SET index_value = NULL "
                       "WHERE index_value IS NOT NULL AND cause_kind IS NOT NULL "
                       "AND (failed_lookup IN ('index', 'interval') OR (failed_lookup IS NULL "
                       "AND NOT (cause_kind = 'bad_setting' "
                       "AND CAST(cause_detail AS TEXT) = 'depth')))"),
        QStringLiteral("UPDATE records SET page_count = NULL "
                       "WHERE page_count IS NOT NULL AND failed_lookup IS NOT NULL"),
    };
}

// Runs say what they did; a retry names the run it retried. Earlier runs all crawled.
QStringList Version4()
{
    return {
        QStringLiteral("ALTER TABLE runs ADD COLUMN kind TEXT NOT NULL DEFAULT 'crawl'"),
        QStringLiteral("ALTER TABLE runs ADD COLUMN retry_of {int}"),
        QStringLiteral("CREATE INDEX runs_retry_of ON runs(retry_of)"),
    };
}

// Runs name the machine and the user that made them, for a library that several people share.
// Earlier runs name none.
QStringList Version5()
{
    return {
        QStringLiteral("ALTER TABLE runs ADD COLUMN machine TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE runs ADD COLUMN user_name TEXT NOT NULL DEFAULT ''"),
    };
}

// A server's keyword indexes made before held empty values last, which the view's order cannot
// read, so that every sort read the whole table; a file's have them first already.
QStringList Version6(SqlDialect dialect)
{
    if (dialect == SqlDialect::Sqlite)
        return {};
    QStringList statements;
    for (const char *column : kSortedColumns)
        statements << QStringLiteral("DROP INDEX keywords_%1").arg(QLatin1StringView(column));
    return statements + KeywordIndexes();
}

// Views that people query with their own SQL; a server says what each table and column holds.
QStringList Version7(SqlDialect dialect)
{
    QStringList statements = ReadableViewStatements(dialect);
    if (dialect == SqlDialect::PostgreSql)
        statements << TableCommentStatements();
    return statements;
}

// The version is kept as SQLite keeps it for any file, and on PostgreSQL, which has nothing of the
// kind, in the one row of a table of its own that the first version makes.
QStringList VersionStatements(SqlDialect dialect, int fromVersion)
{
    const QString version = QString::number(kLibraryVersion);
    if (dialect == SqlDialect::Sqlite)
        return {QStringLiteral("PRAGMA user_version = ") + version};
    const QString comment = QStringLiteral("COMMENT ON TABLE ") + kServerVersionTable +
        QStringLiteral(" IS 'The library''s version, which Vornix upgrades'");
    if (fromVersion < 1) {
        return {QStringLiteral("CREATE TABLE ") + kServerVersionTable +
                    QStringLiteral("(version {int} NOT NULL)"),
                QStringLiteral("INSERT INTO ") + kServerVersionTable + QStringLiteral(" VALUES(") +
                    version + QStringLiteral(")"),
                comment};
    }
    return {QStringLiteral("UPDATE ") + kServerVersionTable + QStringLiteral(" SET version = ") +
                version,
            comment};
}

}  // namespace

QSqlError MigrateLibrary(QSqlDatabase &db, int fromVersion)
{
    const SqlDialect dialect = DialectOf(db);
    const auto run = [&](const QStringList &statements) {
        QStringList filled;
        for (const QString &statement : statements)
            filled << SqlIn(dialect, statement);
        return RunStatements(db, filled);
    };
    QSqlError error;
    if (fromVersion < 1)
        error = run(Version1());
    else if (fromVersion < 3)
        error = run(Version3());
    // The merge below reads the runs' kinds.
    if (fromVersion < 4 && !error.isValid())
        error = run(Version4());
    if (fromVersion < 5 && !error.isValid())
        error = run(Version5());
    if (fromVersion < 2 && !error.isValid()) {
        error = run(Version2());
        if (!error.isValid())
            error = FillKeywords(db);
    } else if (fromVersion == 2 && !error.isValid()) {
        error = RecomputeAllKeywords(db);
    }
    if (fromVersion < 6 && !error.isValid())
        error = run(Version6(dialect));
    if (fromVersion < 7 && !error.isValid())
        error = run(Version7(dialect));
    if (fromVersion < kLibraryVersion && !error.isValid())
        error = run(VersionStatements(dialect, fromVersion));
    return error;
}
