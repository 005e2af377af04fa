#pragma once

#include <QString>

#include "results/TableCell.h"

// Writes the table as an Excel workbook of one sheet: the header row bold, numbers as numbers
// (decimals with their count of decimals shown), text and moments as text (see TableCellText).
// The file is replaced in one step (see ReplaceFileVia); false with the reason on failure, among
// them a table longer than a sheet holds.
bool SaveTableXlsx(const QString &path, const TableSource &table, QString &reason);
