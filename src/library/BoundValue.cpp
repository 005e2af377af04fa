/*
 * Sorts a QVariant by its stored type into the kind a statement can bind, and builds the error for
 * a value it cannot.
 */
#include "BoundValue.h"

#include <limits>

#include <QByteArray>
#include <QString>

BoundKind KindOf(const QVariant &value)
{
    if (value.isNull())
        return BoundKind::Null;
    switch (value.metaType().id()) {
    case QMetaType::QString:
        // The isNull test above does not look inside a QString or QByteArray, so a null one is
        // caught here and below. An empty but non-null string stays Text.
        return static_cast<const QString *>(value.constData())->isNull() ? BoundKind::Null
                                                                         : BoundKind::Text;
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull() ? BoundKind::Null
                                                                            : BoundKind::Bytes;
    case QMetaType::Double:
    case QMetaType::Float:
        return BoundKind::Real;
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return BoundKind::Integer;
    // As a server's driver reads some integers; the library's columns hold signed ones.
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // 9223372036854775807 still fits and is Integer; one more is Unsupported, since toLongLong
        // would turn it negative.
        return value.toULongLong() > qulonglong(std::numeric_limits<qint64>::max())
            ? BoundKind::Unsupported
            : BoundKind::Integer;
    default:
        return BoundKind::Unsupported;
    }
}

QSqlError UnboundValue(const QVariant &value)
{
    // The type name goes into the driver text and the value itself into the database text.
    return QSqlError(QStringLiteral("Cannot bind a value of type ") +
                         QLatin1StringView(value.typeName()),
                     value.toString(), QSqlError::StatementError);
}
