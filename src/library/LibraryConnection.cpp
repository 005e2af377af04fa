#include "LibraryConnection.h"

#include <QStringList>

namespace {

// Seconds; libpq itself would wait for an unreachable server as long as the network lets it.
const QString kConnectTimeout = QStringLiteral("10");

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
    bool timeoutGiven = false;
    for (const auto &[parameter, value] : location.parameters) {
        parameters << parameter + QLatin1Char('=') + value;
        timeoutGiven = timeoutGiven || parameter == QStringLiteral("connect_timeout");
    }
    if (!timeoutGiven)
        parameters << QStringLiteral("connect_timeout=") + kConnectTimeout;
    db.setConnectOptions(parameters.join(QLatin1Char(';')));
    return db;
}
