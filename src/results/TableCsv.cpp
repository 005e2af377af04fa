#include "TableCsv.h"

#include "results/CsvLine.h"
#include "results/ResultFile.h"

bool WriteTableCsv(const ByteSink &sink, const TableSource &table, QString &reason)
{
    sink(kUtf8Bom);
    std::vector<CsvCell> cells;
    for (const QString &name : table.header)
        cells.push_back({name});
    sink(CsvLine(cells));
    std::vector<TableCell> row;
    while (table.next(row)) {
        cells.clear();
        for (const TableCell &cell : row)
            cells.push_back({TableCellText(cell), IsNumberCell(cell)});
        sink(CsvLine(cells));
    }
    reason = TableProblem(table);
    return reason.isEmpty();
}

bool SaveTableCsv(const QString &path, const TableSource &table, QString &reason)
{
    return ReplaceFileFrom(
        path,
        [&table](const ByteSink &sink, QString &why) { return WriteTableCsv(sink, table, why); },
        reason);
}
