#include "LibrarySchema.h"

#include <QSqlQuery>
#include <QStringList>

#include "library/KeywordMerge.h"

namespace {

// Times are milliseconds since 1970 UTC; keywords are kept as text for people and as GBK bytes
// for identity; engines are bits (see StoredValues.h).
QStringList Version1()
{
    return {
        QStringLiteral("CREATE TABLE runs("
                       "id INTEGER PRIMARY KEY, "
                       "session TEXT NOT NULL, "  // the writer that owns a running run
                       "started INTEGER NOT NULL, "
                       "ended INTEGER, "
                       "seed TEXT NOT NULL, "
                       "seed_gbk BLOB NOT NULL, "
                       "engines INTEGER NOT NULL, "
                       "depth INTEGER NOT NULL, "
                       "interval INTEGER NOT NULL, "
                       "low_index_filter INTEGER NOT NULL, "
                       "mode TEXT NOT NULL, "
                       "outcome TEXT NOT NULL, "
                       "listed INTEGER NOT NULL DEFAULT 0, "
                       "filtered INTEGER NOT NULL DEFAULT 0, "
                       "skipped INTEGER NOT NULL DEFAULT 0, "
                       "requests INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX runs_started ON runs(started)"),
        QStringLiteral("CREATE TABLE records("
                       "id INTEGER PRIMARY KEY, "
                       "run INTEGER NOT NULL, "
                       "engine INTEGER NOT NULL, "
                       "level INTEGER NOT NULL, "
                       "keyword TEXT NOT NULL, "
                       "keyword_gbk BLOB NOT NULL, "
                       "index_value INTEGER, "  // NULL where its lookup failed
                       "page_count INTEGER, "
                       "origin TEXT NOT NULL, "
                       "status TEXT NOT NULL, "
                       "cause_kind TEXT, "
                       "cause_status INTEGER, "
                       "cause_address BLOB, "  // the bytes as the cause holds them
                       "cause_detail BLOB, "
                       "failed_lookup TEXT, "
                       "found INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX records_run ON records(run)"),
        QStringLiteral("CREATE INDEX records_keyword ON records(keyword_gbk, found)"),
    };
}

QStringList Version2()
{
    QStringList statements{
        QStringLiteral("CREATE TABLE keywords("
                       "id INTEGER PRIMARY KEY, "
                       "keyword_gbk BLOB NOT NULL UNIQUE, "
                       "keyword TEXT NOT NULL, "
                       "sort_key BLOB NOT NULL, "
                       "index_value INTEGER, "
                       "index_time INTEGER, "
                       "page_count INTEGER, "
                       "page_time INTEGER, "
                       "competition REAL GENERATED ALWAYS AS (") +
            kCompetitionSql +
            QStringLiteral(") VIRTUAL, "
                           "engines INTEGER NOT NULL, "
                           "level INTEGER NOT NULL, "
                           "times INTEGER NOT NULL, "
                           "listed INTEGER NOT NULL, "
                           "first_found INTEGER NOT NULL, "
                           "last_updated INTEGER NOT NULL, "
                           "origin TEXT NOT NULL)"),
    };
    // The view sorts by any of these.
    for (const char *column : {"sort_key", "index_value", "page_count", "competition", "engines",
                               "level", "times", "first_found", "last_updated"}) {
        statements << QStringLiteral("CREATE INDEX keywords_%1 ON keywords(%1)")
                          .arg(QLatin1StringView(column));
    }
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
        QStringLiteral("ALTER TABLE runs ADD COLUMN retry_of INTEGER"),
        QStringLiteral("CREATE INDEX runs_retry_of ON runs(retry_of)"),
    };
}

}  // namespace

QSqlError MigrateLibrary(QSqlDatabase &db, int fromVersion)
{
    QSqlError error;
    if (fromVersion < 1)
        error = RunStatements(db, Version1());
    else if (fromVersion < 3)
        error = RunStatements(db, Version3());
    // The merge below reads the runs' kinds.
    if (fromVersion < 4 && !error.isValid())
        error = RunStatements(db, Version4());
    if (fromVersion < 2 && !error.isValid()) {
        error = RunStatements(db, Version2());
        if (!error.isValid())
            error = FillKeywords(db);
    } else if (fromVersion == 2 && !error.isValid()) {
        error = RecomputeAllKeywords(db);
    }
    if (fromVersion < kLibraryVersion && !error.isValid()) {
        error =
            RunStatements(db, {QStringLiteral("PRAGMA user_version = %1").arg(kLibraryVersion)});
    }
    return error;
}
