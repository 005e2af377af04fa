#pragma once

#include <QString>

#include "results/TableCell.h"

// Writes the table as an Excel workbook of one sheet: the header row bold, frozen and with a
// filter, numbers as numbers (decimals with their count of decimals shown), moments as dates in
// local time shown "yyyy-mm-dd hh:mm", text as text, each column as wide as its widest cell.
// The file is replaced in one step (see ReplaceFileVia); false with the reason on failure, among
// them a table longer than a sheet holds.
bool SaveTableXlsx(const QString &path, const TableSource &table, QString &reason);
