/*
 * Builds INSERT and UPDATE texts from the columns' names and placeholders, leaving the values to
 * be bound by name.
 */
#include "SqlColumns.h"

#include <QStringList>

QString InsertSql(const QString &table, const std::vector<const Column *> &columns)
{
    QStringList names;
    QStringList placeholders;
    // Both lists grow in one pass, so the nth placeholder belongs to the nth name.
    for (const Column *column : columns) {
        names << column->name;
        placeholders << column->placeholder;
    }
    return QStringLiteral("INSERT INTO ") + table + QLatin1Char('(') +
        names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES(") +
        placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString UpdateSql(const QString &table, const std::vector<const Column *> &columns,
                  const Column &key)
{
    QStringList settings;
    // An empty `columns` would leave nothing after SET, which is not valid SQL.
    for (const Column *column : columns)
        settings << column->name + QStringLiteral(" = ") + column->placeholder;
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
        settings.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + key.name +
        QStringLiteral(" = ") + key.placeholder;
}
