#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

#include "library/QtSqlWarnings.h"

namespace {

QStringList g_passed;

void Record(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_passed << message;
}

Q_LOGGING_CATEGORY(lcSqlLater, "qt.sql.qsqlquery")

// Qt's SQL warnings, uncategorized as Qt 6.4 gives them or in a qt.sql category as later ones do,
// go no further; everything else reaches the handler that was there before.
TEST(QtSqlWarnings, OnlyQtsSqlWordsAreKeptBack)
{
    const QtMessageHandler before = qInstallMessageHandler(Record);
    KeepQtSqlWarningsQuiet();
    qWarning("QSqlQuery::exec: database not open");
    qWarning("Unable to free statement: FATAL:  terminating connection");
    qWarning("QPSQLDriver::beginTransaction: Database not open");
    qCWarning(lcSqlLater, "a later Qt's words");
    qWarning("vornix: our own words");
    qCritical("QSqlDatabase: a critical message is no warning");
    qInstallMessageHandler(before);
    EXPECT_EQ(g_passed,
              (QStringList{QStringLiteral("vornix: our own words"),
                           QStringLiteral("QSqlDatabase: a critical message is no warning")}));
}

}  // namespace
