#pragma once

#include <optional>

#include <QString>

#include "results/ResultFile.h"
#include "results/TableCell.h"

class QTextStream;

// What --export and --groups read from the library and where they write it.
struct ListingOptions
{
    QString library;  // empty: the window's (LibraryPath)
    QString filter;  // as the library window's filter reads it
    QString out;  // --export's file; empty: CSV to standard output
    std::optional<int> limit;  // --groups: at most this many words
    bool quiet = false;
};

// Writes a table to a file, by the format its name asks for.
using TableSave = bool (*)(const QString &path, const TableSource &table, QString &reason);

// The writer for .csv, .xlsx and .txt (one keyword a line); none for another name.
TableSave TableSaveFor(const QString &path);

// The merged keywords of every run that the filter lets through, in the library window's
// columns, order and cells: to the file of --out, or as CSV to `data`. Messages go to `err`.
// Returns the batch's statuses: 0 written, 1 not written (or cut off), 2 no usable library.
int RunExport(const ListingOptions &options, const ByteSink &data, QTextStream &err);

// The root words of the same keywords as CSV to `data`, under the header 词根,关键字数,指数合计,
// most keywords first; statuses as RunExport's.
int RunGroups(const ListingOptions &options, const ByteSink &data, QTextStream &err);
