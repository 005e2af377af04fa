/*
 * Writes a table as an Excel workbook through libxlsxwriter. SaveTableXlsx gets a temporary path
 * from ReplaceFileVia, and WriteWorkbook fills it: header in row 0, then the table's rows in
 * order, then Close. Workbook owns the library's handle, and its destructor closes a book that was
 * given up on the way. Only a true return lets the temporary file take the place of the old one.
 */
#include "TableXlsx.h"

#include <cmath>
#include <map>
#include <utility>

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

    lxw_error WriteHeader(const QStringList &names)
    {
        lxw_format *bold = workbook_add_format(m_book);
        format_set_bold(bold);
        lxw_col_t column = 0;
        for (const QString &name : names) {
            const lxw_error error =
                worksheet_write_string(m_sheet, 0, column++, name.toUtf8().constData(), bold);
            if (error != LXW_NO_ERROR)
                return error;
        }
        return LXW_NO_ERROR;
    }

    // Rows have to come in increasing order: in constant memory mode the library writes out a row
    // once a later one begins, and it can't be changed after that.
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
            else if (const QString text = TableCellText(cell); !text.isEmpty())
                error = worksheet_write_string(m_sheet, row, column, text.toUtf8().constData(),
                                               nullptr);
            if (error != LXW_NO_ERROR)
                return error;
            // Empty cells write nothing but still take their column, so the cells after them stay
            // under their headers.
            ++column;
        }
        return LXW_NO_ERROR;
    }

    // Writes the file; the workbook is gone afterwards.
    lxw_error Close() { return workbook_close(std::exchange(m_book, nullptr)); }

private:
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
    for (lxw_row_t line = 1; error == LXW_NO_ERROR && table.next(row); ++line) {
        // Rows count from 0 and the header takes row 0, so the last usable row is LXW_ROW_MAX - 1.
        // Reaching this line means `next` has already yielded a row too many.
        if (line == LXW_ROW_MAX) {
            reason = kTooManyRowsForExcelText.arg(LXW_ROW_MAX);
            return false;
        }
        error = book.WriteRow(line, row);
    }
    // Without an error the loop ended because `next` returned false, which is when the table may
    // be asked for its problem.
    if (error == LXW_NO_ERROR) {
        reason = TableProblem(table);
        if (!reason.isEmpty())
            return false;
    }
    // The library puts the workbook file together on closing, so a full disk may show only here.
    // It has to happen before the return, since the caller then renames the file.
    if (error == LXW_NO_ERROR)
        error = book.Close();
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
