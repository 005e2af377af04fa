#include "BoundValue.h"

#include <QByteArray>
#include <QString>

BoundKind KindOf(const QVariant &value)
{
    if (value.isNull())
        return BoundKind::Null;
    switch (value.metaType().id()) {
    case QMetaType::QString:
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
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return BoundKind::Unsigned;
    default:
        return BoundKind::Unsupported;
    }
}

QSqlError UnboundValue(const QVariant &value)
{
    return QSqlError(QStringLiteral("Cannot bind a value of type ") +
                         QLatin1StringView(value.typeName()),
                     value.toString(), QSqlError::StatementError);
}
