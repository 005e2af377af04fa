#pragma once

#include <QSqlError>
#include <QVariant>

// What a value bound to a statement that the database's own library runs (SqliteStatement.h,
// ServerStatement.h) is, by the rules of Qt's drivers: a null QVariant (invalid, or typed without
// a value, as a driver reads a NULL), QString or QByteArray is NULL.
enum class BoundKind
{
    Null,
    Text,  // a QString
    Bytes,  // a QByteArray
    Real,
    Integer,  // fits a signed 64-bit integer: toLongLong()
    Unsupported,  // of another type, or an unsigned integer too large
};

BoundKind KindOf(const QVariant &value);

// The error for a value that a statement cannot bind.
QSqlError UnboundValue(const QVariant &value);
