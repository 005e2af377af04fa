/*
 * Turns one stored row of the keyword query into the cells that are shown, copied and exported. A
 * row is a positional list of the query's values: KeywordColumn indexes the shown part and
 * CauseColumn the extra values a status is worded from, so a row must carry both. KeywordCells
 * runs KeywordCell over the shown columns in enum order.
 */
#include "KeywordCell.h"

#include "library/StoredStatus.h"
#include "results/ResultCsv.h"

TableCell KeywordCell(const QVariantList &row, KeywordColumn column)
{
    // QVariantList::value gives an invalid QVariant past the row's end, which counts as null
    // below, so a short row yields empty cells instead of an access out of range.
    const QVariant value = row.value(int(column));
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
        return ThreeSignificantDigits(value.toDouble());
    case KeywordColumn::Engines:
        return EnginesText(value.toUInt());
    case KeywordColumn::FirstFound:
    case KeywordColumn::LastUpdated:
        return QDateTime::fromMSecsSinceEpoch(value.toLongLong());
    case KeywordColumn::Status:
        return StatusText(StatusRecord(
            {value, row.value(int(CauseColumn::Kind)), row.value(int(CauseColumn::Status)),
             row.value(int(CauseColumn::Address)), row.value(int(CauseColumn::Detail)),
             row.value(int(CauseColumn::Lookup))}));
    }
    return std::monostate();
}

std::vector<TableCell> KeywordCells(const QVariantList &row)
{
    std::vector<TableCell> cells;
    cells.reserve(kKeywordColumnCount);
    for (int column = 0; column < kKeywordColumnCount; ++column)
        cells.push_back(KeywordCell(row, KeywordColumn(column)));
    return cells;
}

// A null status marks a listed keyword; a stored one, whatever it is, marks one that never was.
bool IsListedRow(const QVariantList &row)
{
    return row.value(int(KeywordColumn::Status)).isNull();
}

Qt::SortOrder InitialOrder(KeywordColumn column)
{
    switch (column) {
    case KeywordColumn::Keyword:
    case KeywordColumn::Engines:
    case KeywordColumn::Origin:
    case KeywordColumn::Status:
        return Qt::AscendingOrder;
    default:
        return Qt::DescendingOrder;
    }
}
