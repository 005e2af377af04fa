#pragma once

#include <functional>
#include <variant>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

// A number shown with a fixed count of decimals, such as a ratio.
struct TableDecimal
{
    double value = 0;
    int decimals = 2;
};

// Three significant digits, and no decimals once the whole part has them: 0.0123, 1.23, 123.
TableDecimal ThreeSignificantDigits(double value);

// One cell of a table that is shown or written: empty, text, a whole number, a decimal, or a
// moment. Values stay data until the edge that shows or writes them.
using TableCell = std::variant<std::monostate, QString, qint64, TableDecimal, QDateTime>;

// A table to write: the column names, and its rows, handed out one at a time so that a table of
// any size passes through without being held whole. `next` fills the row and returns true, or
// returns false after the last one. Once it has, `problem`, where given, tells why the rows ended
// early, or nothing when they were all there; a writer then fails with that reason.
struct TableSource
{
    QStringList header;
    std::function<bool(std::vector<TableCell> &row)> next;
    std::function<QString()> problem = {};
};

// The reason why a table's rows ended early, or an empty text.
QString TableProblem(const TableSource &table);

// The cell as text: numbers as they are, decimals with their count of decimals, a moment in local
// time as "yyyy-MM-dd HH:mm"; a decimal that is not finite and an invalid moment are empty.
QString TableCellText(const TableCell &cell);

bool IsNumberCell(const TableCell &cell);
