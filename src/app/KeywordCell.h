#pragma once

#include <vector>

#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include "library/KeywordSelect.h"
#include "library/StoredValues.h"
#include "results/TableCell.h"

// The library's keyword table as cells: what its window shows, copies and exports. The stored
// values become shown ones here: an engine mask as 百度 / 搜狗 / 百度+搜狗, times as moments,
// the competition as a decimal of two places; NULL is an empty cell.

// The engines' names joined with "+", in the engine table's order.
QString EnginesText(EngineMask mask);

TableCell KeywordCell(KeywordColumn column, const QVariant &value);

// The shown columns of a row of LibraryView::Keywords.
std::vector<TableCell> KeywordCells(const QSqlRecord &row);

// Text columns sort from A, the others from the largest.
Qt::SortOrder InitialOrder(KeywordColumn column);
