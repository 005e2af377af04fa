#pragma once

#include <QString>

#include "results/TableCell.h"

// Writes the table as a CSV file by the rules of CsvLine.h, row by row, replacing the file in one
// step (see ReplaceFileFrom). Moments are text. False with the reason on failure.
bool SaveTableCsv(const QString &path, const TableSource &table, QString &reason);
