#include "LibraryConnection.h"

#include <algorithm>
#include <utility>

#include <QStringList>

namespace {

// libpq's parameters unless the address gives its own. The connect timeout is in seconds;
// libpq itself would wait for an unreachable server as long as the network lets it. A server
// whose host or network goes away leaves the connection silent: keepalives find that out of a
// connection at rest, and tcp_user_timeout (ms) of one whose data goes unacknowledged, each
// within about ten seconds.
const std::pair<QString, QString> kServerDefaults[] = {
    {QStringLiteral("connect_timeout"), QStringLiteral("10")},
    {QStringLiteral("keepalives"), QStringLiteral("1")},
    {QStringLiteral("keepalives_idle"), QStringLiteral("5")},
    {QStringLiteral("keepalives_interval"), QStringLiteral("1")},
    {QStringLiteral("keepalives_count"), QStringLiteral("5")},
    {QStringLiteral("tcp_user_timeout"), QStringLiteral("10000")},
};

QSqlDatabase Connection(const QString &name, const QString &driver)
{
    return QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                        : QSqlDatabase::addDatabase(driver, name);
}

}  // namespace

QSqlDatabase LibraryConnection(const QString &name, const LibraryLocation &location,
                               const QString &options)
{
    if (location.kind == LibraryLocation::Kind::File) {
        QSqlDatabase db = Connection(name, QStringLiteral("QSQLITE"));
        db.setDatabaseName(location.path);
        // A writer holds the file for at most about a second; wait well past that.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;") + options);
        return db;
    }
    QSqlDatabase db = Connection(name, QStringLiteral("QPSQL"));
    // Empty ones are left out of the connection string, for libpq to fill in.
    db.setHostName(location.host);
    db.setPort(location.port.value_or(-1));
    db.setUserName(location.user);
    db.setDatabaseName(location.database);
    QStringList parameters;
    for (const auto &[parameter, value] : location.parameters)
        parameters << parameter + QLatin1Char('=') + value;
    for (const auto &[parameter, value] : kServerDefaults) {
        const bool given = std::any_of(location.parameters.begin(), location.parameters.end(),
                                       [&](const auto &p) { return p.first == parameter; });
        if (!given)
            parameters << parameter + QLatin1Char('=') + value;
    }
    db.setConnectOptions(parameters.join(QLatin1Char(';')));
    return db;
}
