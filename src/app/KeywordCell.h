#pragma once

#include <vector>

#include <QString>
#include <QVariantList>

#include "library/KeywordSelect.h"
#include "library/StoredValues.h"
#include "results/TableCell.h"

// The library's keyword table as cells: what its window shows, copies and exports. The stored
// values become shown ones here: an engine mask as 百度 / 搜狗 / 百度+搜狗, times as moments,
// the competition with three significant digits, a keyword never listed with its status as the
// lists' CSV words it; NULL is an empty cell.

// A shown column of a row of LibraryView::Keywords.
TableCell KeywordCell(const QVariantList &row, KeywordColumn column);

// The shown columns of a row of LibraryView::Keywords.
std::vector<TableCell> KeywordCells(const QVariantList &row);

// Whether the row's keyword was ever listed.
bool IsListedRow(const QVariantList &row);

// Text columns sort from A, the others from the largest.
Qt::SortOrder InitialOrder(KeywordColumn column);
