#pragma once

#include <optional>

#include <QSqlDatabase>
#include <QString>

// What the user of a server's library may do there, as the grants of the library's tables say;
// a library file leaves that to the file system.
enum class LibraryNeed
{
    // Keeping runs and re-checks, and copying runs in: SELECT, INSERT and UPDATE.
    Write,
    // 删除运行: DELETE besides.
    Delete,
};

// Why the user that the open connection `db` logged in as may not do what `need` asks on the
// library's tables ("用户 … 没有 … 权限"), asked of the server before anything is written;
// nothing when it may, on a file, and when the tables are not there yet (making them says).
std::optional<QString> MissingRights(QSqlDatabase &db, LibraryNeed need);
