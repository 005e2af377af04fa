#pragma once

#include <optional>

#include <QSqlDatabase>
#include <QString>

// Makes the library's tables in the PostgreSQL database that the open connection `db` reaches, or
// brings older ones up to date, in one transaction: the same tables as a library file's, from the
// same statements (LibrarySchema.h). Programs that open one database at once take turns, so that
// only the first makes the tables. An upgrade waits at most kUpgradeWaitSeconds for programs
// reading the tables, and gives kLibraryUpgradeWaits after that. For the user: why not; nothing
// when the tables are ready.
std::optional<QString> PrepareServerLibrary(QSqlDatabase &db);

inline constexpr int kUpgradeWaitSeconds = 5;
