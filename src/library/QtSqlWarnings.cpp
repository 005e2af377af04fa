/*
 * Filters Qt's message stream: ordinary messages from its SQL code end here, and all else goes on
 * to the handler that was installed before.
 */
#include "QtSqlWarnings.h"

#include <algorithm>
#include <iterator>

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler g_next = nullptr;

// Qt 6.4's SQL module and drivers warn without a category of their own; later ones use qt.sql.*.
const QLatin1StringView kSqlPrefixes[] = {
    QLatin1StringView("QSql"),
    QLatin1StringView("QPSQL"),
    QLatin1StringView("QSQLite"),
    QLatin1StringView("Unable to free statement"),
};

bool FromQtSql(const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrncmp(context.category, "qt.sql", 6) == 0)
        return true;
    return std::any_of(std::begin(kSqlPrefixes), std::end(kSqlPrefixes),
                       [&message](QLatin1StringView prefix) { return message.startsWith(prefix); });
}

void Handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Critical and fatal messages pass even when they come from Qt's SQL code.
    if ((type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) &&
        FromQtSql(context, message))
        return;
    if (g_next)
        g_next(type, context, message);
}

}  // namespace

void KeepQtSqlWarningsQuiet()
{
    // A second install would return Handle itself as the previous handler, and it would then call
    // itself without end.
    if (g_next)
        return;
    g_next = qInstallMessageHandler(Handle);
}
