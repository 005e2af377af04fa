#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The library's tables, numbered in PRAGMA user_version on SQLite and in the one row of the table
// kServerVersionTable on PostgreSQL:
//   1: runs and their records
//   2: the merged keywords table, filled from the records already there
//   3: values only where a page showed them: the stand-ins that version 2 kept as values are
//      taken out of the records, and the merged table computed again
//   4: runs say what they did, and a retry names the run it retried
//   5: runs name the machine and the user that made them
//   6: the keyword table's indexes hold empty values first, as the view sorts them (a file's did
//      already; only a server's change)
//   7: views for people's own queries (ReadableViews.h); on a server, comments on the tables
inline constexpr int kLibraryVersion = 7;

inline const QString kServerVersionTable = QStringLiteral("library_version");

// Creates the tables of a new library (version 0, no tables) or brings an older one up to
// kLibraryVersion, one version at a time; inside the caller's transaction; in the dialect of the
// connection's driver (SqlDialect.h). The SQL error, if any.
QSqlError MigrateLibrary(QSqlDatabase &db, int fromVersion);
