#pragma once

#include <QString>

#include "results/TableCell.h"

// Writes the first column of the table's rows, one cell a line, as UTF-8 with LF line ends and
// no header, for scripts that read a word list (the keywords of a table). The file is replaced
// in one step (see ReplaceFileFrom); false with the reason on failure.
bool SaveTableText(const QString &path, const TableSource &table, QString &reason);
