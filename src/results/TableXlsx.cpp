#include "TableXlsx.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>

#include "results/ResultFile.h"
#include "results/ResultTexts.h"

namespace {

// One workbook being written; the formats belong to it.
class Workbook
{
public:
    explicit Workbook(const QString &path)
        : m_tempFolder(QFile::encodeName(QDir::tempPath()))
    {
        lxw_workbook_options options{};
        // Rows go to disk as they are written, so a table of any length takes little memory.
        options.constant_memory = LXW_TRUE;
        // The option is a bare pointer, so the bytes live in a member and not in a temporary.
        options.tmpdir = m_tempFolder.data();
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (m_book)
            m_sheet = workbook_add_worksheet(m_book, nullptr);
    }
    ~Workbook()
    {
        // Close leaves m_book null, so a book is never closed twice. After an early return this
        // still closes the book and releases its memory; the file at the temporary path is then
        // not renamed.
        if (m_book)
            workbook_close(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    bool Started() const { return m_sheet != nullptr; }

    // The header stays in sight as the rows scroll.
    lxw_error WriteHeader(const QStringList &names)
    {
        lxw_format *bold = workbook_add_format(m_book);
        format_set_bold(bold);
        lxw_col_t column = 0;
        for (const QString &name : names) {
            NoteWidth(column, name);
            const lxw_error error =
                worksheet_write_string(m_sheet, 0, column++, name.toUtf8().constData(), bold);
            if (error != LXW_NO_ERROR)
                return error;
        }
        worksheet_freeze_panes(m_sheet, 1, 0);
        return LXW_NO_ERROR;
    }

    lxw_error WriteRow(lxw_row_t row, const std::vector<TableCell> &cells)
    {
        lxw_col_t column = 0;
        for (const TableCell &cell : cells) {
            lxw_error error = LXW_NO_ERROR;
            if (const auto *number = std::get_if<qint64>(&cell))
                error = worksheet_write_number(m_sheet, row, column, double(*number), nullptr);
            else if (const auto *decimal = std::get_if<TableDecimal>(&cell);
                     decimal && std::isfinite(decimal->value))
                error = worksheet_write_number(m_sheet, row, column, decimal->value,
                                               DecimalFormat(decimal->decimals));
            else if (const auto *moment = std::get_if<QDateTime>(&cell);
                     moment && moment->isValid())
                error = WriteMoment(row, column, *moment);
            else if (const QString text = TableCellText(cell); !text.isEmpty())
                error = worksheet_write_string(m_sheet, row, column, text.toUtf8().constData(),
                                               nullptr);
            if (error != LXW_NO_ERROR)
                return error;
            NoteWidth(column, TableCellText(cell));
            ++column;
        }
        return LXW_NO_ERROR;
    }

    // The header's filter over the rows written, and each column as wide as its widest cell;
    // then writes the file, and the workbook is gone afterwards.
    lxw_error Close(lxw_row_t lastRow)
    {
        if (!m_widths.empty())
            worksheet_autofilter(m_sheet, 0, 0, lastRow, lxw_col_t(m_widths.size() - 1));
        for (std::size_t column = 0; column < m_widths.size(); ++column) {
            worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column),
                                 std::min(m_widths[column] + kWidthRoom, kWidestColumn), nullptr);
        }
        return workbook_close(std::exchange(m_book, nullptr));
    }

private:
    // Room for the filter's button beside the widest text, and a limit for long origins.
    static constexpr double kWidthRoom = 3;
    static constexpr double kWidestColumn = 60;

    // A moment as a date cell in local time, as the window shows it, to the second.
    lxw_error WriteMoment(lxw_row_t row, lxw_col_t column, const QDateTime &moment)
    {
        if (!m_dateFormat) {
            m_dateFormat = workbook_add_format(m_book);
            format_set_num_format(m_dateFormat, "yyyy-mm-dd hh:mm");
        }
        const QDateTime local = moment.toLocalTime();
        const QDate date = local.date();
        const QTime time = local.time();
        lxw_datetime value{date.year(), date.month(),  date.day(),
                           time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
        return worksheet_write_datetime(m_sheet, row, column, &value, m_dateFormat);
    }

    // Widths count in characters of the default font; a Chinese character takes two (one
    // beyond the basic plane too, as its two halves).
    void NoteWidth(lxw_col_t column, const QString &text)
    {
        double width = 0;
        for (const QChar character : text)
            width += character.unicode() >= 0x2E80 ? 2 : 1;
        if (m_widths.size() <= column)
            m_widths.resize(std::size_t(column) + 1, 0);
        m_widths[column] = std::max(m_widths[column], width);
    }

    lxw_format *DecimalFormat(int decimals)
    {
        // Makes one format for each count of decimals and reuses it for later cells; a new map
        // entry starts as null. A count of 2 gives "0.00", a count of 0 gives "0".
        lxw_format *&format = m_decimalFormats[decimals];
        if (!format) {
            format = workbook_add_format(m_book);
            const QByteArray pattern =
                decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
            format_set_num_format(format, pattern.constData());
        }
        return format;
    }

    QByteArray m_tempFolder;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    std::map<int, lxw_format *> m_decimalFormats;
    lxw_format *m_dateFormat = nullptr;
    std::vector<double> m_widths;
};

QString ErrorText(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

bool WriteWorkbook(const QString &path, const TableSource &table, QString &reason)
{
    Workbook book(path);
    if (!book.Started()) {
        reason = kCannotStartWorkbookText;
        return false;
    }
    lxw_error error = book.WriteHeader(table.header);
    std::vector<TableCell> row;
    lxw_row_t line = 1;
    for (; error == LXW_NO_ERROR && table.next(row); ++line) {
        if (line == LXW_ROW_MAX) {
            reason = kTooManyRowsForExcelText.arg(LXW_ROW_MAX);
            return false;
        }
        error = book.WriteRow(line, row);
    }
    if (error == LXW_NO_ERROR) {
        reason = TableProblem(table);
        if (!reason.isEmpty())
            return false;
    }
    if (error == LXW_NO_ERROR)
        error = book.Close(line - 1);
    if (error != LXW_NO_ERROR) {
        reason = ErrorText(error);
        return false;
    }
    return true;
}

}  // namespace

bool SaveTableXlsx(const QString &path, const TableSource &table, QString &reason)
{
    return ReplaceFileVia(
        path,
        [&table](const QString &temporaryPath, QString &why) {
            return WriteWorkbook(temporaryPath, table, why);
        },
        reason);
}
