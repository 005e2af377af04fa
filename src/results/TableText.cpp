#include "TableText.h"

#include "results/ResultFile.h"

bool SaveTableText(const QString &path, const TableSource &table, QString &reason)
{
    return ReplaceFileFrom(
        path,
        [&table](const ByteSink &sink, QString &why) {
            std::vector<TableCell> row;
            while (table.next(row)) {
                const QByteArray line =
                    (row.empty() ? QString() : TableCellText(row.front())).toUtf8() + '\n';
                sink(std::string_view(line.constData(), std::size_t(line.size())));
            }
            why = TableProblem(table);
            return why.isEmpty();
        },
        reason);
}
