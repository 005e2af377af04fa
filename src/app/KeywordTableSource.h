#pragma once

#include <QStringList>

#include "library/KeywordRows.h"
#include "library/LibraryView.h"
#include "results/TableCell.h"

// The library's keyword table as its exports write it: the window's column names and cells.

QStringList KeywordColumnNames();

// The rows as a table to write; its problem is the view's or the read's. Both must outlive it.
TableSource KeywordTableSource(const LibraryView &view, KeywordRows &rows);
