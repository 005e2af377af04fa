#include "KeywordCell.h"

#include <QStringList>

#include "crawl/Engines.h"

QString EnginesText(EngineMask mask)
{
    QStringList names;
    for (const Engine engine : EnginesIn(mask)) {
        const std::string_view name = EntryOf(engine).name;
        names << QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    return names.join(QLatin1Char('+'));
}

TableCell KeywordCell(KeywordColumn column, const QVariant &value)
{
    if (value.isNull())
        return std::monostate();
    switch (column) {
    case KeywordColumn::Keyword:
    case KeywordColumn::Origin:
        return value.toString();
    case KeywordColumn::IndexValue:
    case KeywordColumn::PageCount:
    case KeywordColumn::Level:
    case KeywordColumn::Times:
        return value.toLongLong();
    case KeywordColumn::Competition:
        return TableDecimal{value.toDouble(), 2};
    case KeywordColumn::Engines:
        return EnginesText(value.toUInt());
    case KeywordColumn::FirstFound:
    case KeywordColumn::LastUpdated:
        return QDateTime::fromMSecsSinceEpoch(value.toLongLong());
    }
    return std::monostate();
}

std::vector<TableCell> KeywordCells(const QSqlRecord &row)
{
    std::vector<TableCell> cells;
    cells.reserve(kKeywordColumnCount);
    for (int column = 0; column < kKeywordColumnCount; ++column)
        cells.push_back(KeywordCell(KeywordColumn(column), row.value(column)));
    return cells;
}

Qt::SortOrder InitialOrder(KeywordColumn column)
{
    switch (column) {
    case KeywordColumn::Keyword:
    case KeywordColumn::Engines:
    case KeywordColumn::Origin:
        return Qt::AscendingOrder;
    default:
        return Qt::DescendingOrder;
    }
}
