#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QString>

// Where the library lives: a file, or a database on a PostgreSQL server named by an address
// "postgresql://[user@]host[:port]/database[?name=value&...]" ("postgres://" too). What the
// address leaves out (host, port, user, the password) libpq takes from PGHOST, PGPORT, PGUSER,
// PGPASSWORD and ~/.pgpass, as every PostgreSQL client does; the program keeps no password.
struct LibraryLocation
{
    enum class Kind
    {
        File,
        Server,
    };
    Kind kind = Kind::File;
    QString path;  // the file's
    // The server's; empty, or no port: libpq's own default.
    QString host;
    std::optional<int> port;
    QString user;
    QString database;
    // The address's connection parameters (sslmode=require, ...), as libpq names them.
    std::vector<std::pair<QString, QString>> parameters;

    // For the user: the file's path, or the address, which never holds a password.
    QString Display() const;
};

// A location, or why the text names none: an address with a password in it is refused (the
// sentence does not repeat it), and so is one that cannot be read.
struct LocationReading
{
    std::optional<LibraryLocation> location;
    std::optional<QString> problem;
};

LocationReading ReadLibraryLocation(const QString &text);
