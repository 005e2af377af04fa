#pragma once

#include <vector>

#include <QString>

// A column with its placeholder, made once: statements are built from a list of these, and
// values bound by the same names, so that a statement and its binds cannot drift apart.
struct Column
{
    explicit Column(const char *columnName)
        : name(QLatin1StringView(columnName))
        , placeholder(QLatin1Char(':') + name)
    {
    }

    QString name;
    QString placeholder;
};

// "INSERT INTO table(a, b) VALUES(:a, :b)"
QString InsertSql(const QString &table, const std::vector<const Column *> &columns);

// "UPDATE table SET a = :a, b = :b WHERE key = :key"
QString UpdateSql(const QString &table, const std::vector<const Column *> &columns,
                  const Column &key);
