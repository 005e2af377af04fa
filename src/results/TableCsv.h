#pragma once

#include <QString>

#include "results/ResultFile.h"
#include "results/TableCell.h"

// Hands the table to `sink` as CSV by the rules of CsvLine.h, row by row. Moments are text. False
// with the table's problem when its rows ended early.
bool WriteTableCsv(const ByteSink &sink, const TableSource &table, QString &reason);

// WriteTableCsv into a file, replacing it in one step (see ReplaceFileFrom). False with the
// reason on failure.
bool SaveTableCsv(const QString &path, const TableSource &table, QString &reason);
