#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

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

// Empties the server's database, so that a case starts without a library; the error, if any.
inline QString EmptyThrowawayDatabase()
{
    const QString name = QStringLiteral("vornix-emptying");
    QString error;
    {
        QSqlDatabase db =
            LibraryConnection(name, *ReadLibraryLocation(ThrowawayAddress()).location);
        QSqlQuery query;
        if (!db.open())
            error = db.lastError().text();
        else if (query = QSqlQuery(db); !query.exec(QStringLiteral("DROP SCHEMA public CASCADE")) ||
                 !query.exec(QStringLiteral("CREATE SCHEMA public")))
            error = query.lastError().text();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}
