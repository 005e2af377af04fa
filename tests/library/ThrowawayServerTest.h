/*
 * Gives server tests a fixture whose SetUp skips them when no throwaway server was announced, and
 * fails them when one was but Qt has no PostgreSQL driver.
 */
#pragma once

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>

#include "library/ThrowawayServer.h"

// A GoogleTest case on the throwaway server; skipped without one.
class ThrowawayServer : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!ThrowawayServerGiven())
            GTEST_SKIP() << kNoThrowawayServer;
        ASSERT_TRUE(QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            << "Qt's PostgreSQL driver is missing: run `bash scripts/install-deps.sh`.";
    }

    static QString Address(const QString &query = {}) { return ThrowawayAddress(query); }
};
