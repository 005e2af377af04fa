/*
 * Renders a cell by dispatching on the type its variant holds. ThreeSignificantDigits only picks a
 * count of decimals; the rounding happens later, in TableCellText.
 */
#include "TableCell.h"

#include <algorithm>
#include <cmath>

namespace {

// Merges the lambdas into one overload set for std::visit; a cell type that none of them accepts
// fails to compile.
template <class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};

}  // namespace

QString TableCellText(const TableCell &cell)
{
    return std::visit(Overloaded{
                          [](std::monostate) { return QString(); },
                          [](const QString &text) { return text; },
                          [](qint64 number) { return QString::number(number); },
                          [](const TableDecimal &decimal) {
                              return std::isfinite(decimal.value)
                                  ? QString::number(decimal.value, 'f', decimal.decimals)
                                  : QString();
                          },
                          [](const QDateTime &moment) {
                              return moment.isValid() ? moment.toLocalTime().toString(
                                                            QStringLiteral("yyyy-MM-dd HH:mm"))
                                                      : QString();
                          },
                      },
                      cell);
}

TableDecimal ThreeSignificantDigits(double value)
{
    // Zero and non-finite values skip the logarithm, whose result would not fit an int. 0.0123
    // gives magnitude -2, so 4 decimals; 1234 gives 3, clamped to 0 decimals.
    const int magnitude =
        value == 0 || !std::isfinite(value) ? 0 : int(std::floor(std::log10(std::abs(value))));
    return {value, std::max(0, 2 - magnitude)};
}

QString TableProblem(const TableSource &table)
{
    // Calling an empty std::function would throw, hence the test.
    return table.problem ? table.problem() : QString();
}

bool IsNumberCell(const TableCell &cell)
{
    return std::holds_alternative<qint64>(cell) || std::holds_alternative<TableDecimal>(cell);
}
