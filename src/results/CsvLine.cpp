/*
 * Builds one CSV line in UTF-8: CellText guards and quotes each cell, then CsvLine joins them with
 * commas and ends with CRLF.
 */
#include "CsvLine.h"

#include <QStringList>

namespace {

bool RunsAsFormula(const QString &text)
{
    static const QString kLeaders = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && kLeaders.contains(text.front());
}

QString CellText(const CsvCell &cell)
{
    QString text = cell.text;
    // Numbers keep their sign, so -5 stays -5, while the text -5 becomes '-5.
    if (!cell.isNumber && RunsAsFormula(text))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        // Inner quotes are doubled first, or the enclosing pair would be doubled too.
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

}  // namespace

std::string CsvLine(const std::vector<CsvCell> &cells)
{
    QStringList texts;
    for (const CsvCell &cell : cells)
        texts << CellText(cell);
    return texts.join(QLatin1Char(',')).toStdString() + "\r\n";
}
