#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#ifdef VORNIX_DIRECT_SQL
struct pg_conn;
struct pg_result;

// libpq's own handle of `db`'s connection; null when it is not a PostgreSQL connection.
pg_conn *ServerHandle(const QSqlDatabase &db);
#endif

// A statement on a library server run by libpq itself, on the connection that Qt's driver opened,
// for the writer's many-row inserts: Qt's driver writes every value into the text of an EXECUTE,
// which the server then parses, and builds a name for every value it binds; here the values go as
// parameters of the extended protocol, bytes as bytes. The statement names its parameters $1, $2,
// ... in the order of the values; the server takes their types from where they stand. Values
// follow Qt's rules (BoundValue.h). Built without VORNIX_DIRECT_SQL (Windows), the statement goes
// through Qt's driver, with the same results.
class ServerStatement
{
public:
    // `sql` for `db`, a PostgreSQL connection. Prepared on the server at its first run, unless
    // it runs `once`, and let go of with this object.
    ServerStatement(const QSqlDatabase &db, QString sql, bool once = false);
    ~ServerStatement();
    ServerStatement(const ServerStatement &) = delete;
    ServerStatement &operator=(const ServerStatement &) = delete;

    // Runs the statement with `values`; the error, if any, its SQLSTATE as the native code (none
    // when the connection is gone).
    std::optional<QSqlError> Run(const std::vector<QVariant> &values);

private:
#ifdef VORNIX_DIRECT_SQL
    QSqlError Failure(const QString &what, const pg_result *result) const;

    pg_conn *m_connection;
    QByteArray m_name;  // once prepared
#else
    QSqlQuery m_query;
#endif
    QString m_sql;
    bool m_once;
};
