#pragma once

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>

// The tests of a library on a PostgreSQL server run under pg_virtualenv, which starts a throwaway
// PostgreSQL 15 server for the test program alone and sets PGHOST, PGPORT, PGUSER, PGDATABASE and
// PGPASSWORD for it; CTest says so through VORNIX_TEST_SERVER. Without it every test skips:
// nothing talks to another server.
class ThrowawayServer : public testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("VORNIX_TEST_SERVER") != QStringLiteral("throwaway"))
            GTEST_SKIP() << "No throwaway PostgreSQL server: these tests run under pg_virtualenv; "
                            "run `bash scripts/install-test-deps.sh` and configure again.";
        ASSERT_TRUE(QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            << "Qt's PostgreSQL driver is missing: run `bash scripts/install-deps.sh`.";
    }

    // The server's own address, on 127.0.0.1, without the password, which libpq reads from
    // PGPASSWORD.
    static QString Address(const QString &query = {})
    {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3%4")
            .arg(qEnvironmentVariable("PGUSER"), qEnvironmentVariable("PGPORT"),
                 qEnvironmentVariable("PGDATABASE"), query);
    }
};
