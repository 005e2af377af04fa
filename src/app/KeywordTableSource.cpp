/*
 * Adapts a keyword query to a TableSource: each pull steps the query by one row and converts that
 * row to cells, so the rows are not gathered in memory here.
 */
#include "KeywordTableSource.h"

#include "app/KeywordCell.h"
#include "app/LibraryWindowTexts.h"

QStringList KeywordColumnNames()
{
    return QStringList(kKeywordColumnNames.begin(), kKeywordColumnNames.end());
}

TableSource KeywordTableSource(const LibraryView &view, KeywordRows &rows)
{
    TableSource table{KeywordColumnNames(), [&rows](std::vector<TableCell> &row) {
                          if (!rows.Next())
                              return false;
                          // All the query's columns are read, not just the shown ones, because a
                          // status cell needs the cause values too.
                          QVariantList values;
                          values.reserve(kKeywordQueryColumnCount);
                          for (int column = 0; column < kKeywordQueryColumnCount; ++column)
                              values << rows.Value(column);
                          row = KeywordCells(values);
                          return true;
                      }};
    // The row function returns false both at the end and on a failure; this text tells them apart,
    // being empty at a plain end.
    table.problem = [&view, &rows] {
        if (!view.Usable())
            return view.Problem().value_or(QString());
        return rows.Problem().value_or(QString());
    };
    return table;
}
