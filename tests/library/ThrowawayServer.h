#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "library/LibraryConnection.h"
#include "library/LibraryLocation.h"

// The server tests' own PostgreSQL server: pg_virtualenv starts a throwaway PostgreSQL 15 server
// for one test program and sets PGHOST, PGPORT, PGUSER, PGDATABASE and PGPASSWORD for it; CTest
// says so through VORNIX_TEST_SERVER. Without it the server tests skip: none talks to another
// server.

inline bool ThrowawayServerGiven()
{
    return qEnvironmentVariable("VORNIX_TEST_SERVER") == QStringLiteral("throwaway");
}

inline constexpr const char *kNoThrowawayServer =
    "No throwaway PostgreSQL server: these tests run under pg_virtualenv; run "
    "`bash scripts/install-test-deps.sh` and configure again.";

// The server's address, on 127.0.0.1, without the password, which libpq reads from PGPASSWORD.
inline QString ThrowawayAddress(const QString &query = {})
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3%4")
        .arg(qEnvironmentVariable("PGUSER"), qEnvironmentVariable("PGPORT"),
             qEnvironmentVariable("PGDATABASE"), query);
}

// Runs `statements` in turn on the server as the user pg_virtualenv made, its superuser; the
// error of the first that fails, with the statement, if any.
inline QString RunOnThrowaway(const QStringList &statements)
{
    const QString name = QStringLiteral("vornix-superuser");
    QString error;
    {
        QSqlDatabase db =
            LibraryConnection(name, *ReadLibraryLocation(ThrowawayAddress()).location);
        if (!db.open())
            error = db.lastError().text();
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            if (error.isEmpty() && !query.exec(statement))
                error = statement + QStringLiteral(": ") + query.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

// Empties the server's database, so that a case starts without a library; the error, if any.
inline QString EmptyThrowawayDatabase()
{
    return RunOnThrowaway(
        {QStringLiteral("DROP SCHEMA public CASCADE"), QStringLiteral("CREATE SCHEMA public")});
}

// The statements that make the login role `role` anew with the superuser's password (which libpq
// reads from PGPASSWORD for any user), allowed to use the schema and to `grants` ("SELECT, INSERT",
// "ALL") on every table there now.
inline QStringList RoleStatements(const QString &role, const QString &grants)
{
    return {QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') "
                           "THEN DROP OWNED BY %1; DROP ROLE %1; END IF; END $$")
                .arg(role),
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                .arg(role, qEnvironmentVariable("PGPASSWORD")),
            QStringLiteral("GRANT USAGE ON SCHEMA public TO ") + role,
            QStringLiteral("GRANT %1 ON ALL TABLES IN SCHEMA public TO %2").arg(grants, role)};
}

// The server's address as `role`.
inline QString ThrowawayAddressAs(const QString &role)
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
        .arg(role, qEnvironmentVariable("PGPORT"), qEnvironmentVariable("PGDATABASE"));
}
