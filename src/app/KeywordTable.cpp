/*
 * Shows pages of keyword rows in a table and turns the user's actions on them into signals. The
 * header only records the wanted order and emits OrderChanged; rows arrive through ShowPage, the
 * first page replacing the model's rows and later ones appending. A keyword is recognised across
 * reads by its GBK bytes, held in a query column of their own, since its row number may change.
 * Key presses in the view pass through eventFilter first, which handles copying and choosing.
 */
#include "KeywordTable.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include "app/ColumnFitter.h"
#include "app/KeywordCell.h"
#include "app/KeywordRowModel.h"
#include "app/LibraryWindowTexts.h"
#include "app/RowTable.h"

namespace {

// The keyword column's least width, in Chinese characters.
constexpr int kKeywordEms = 10;

// A cell on the clipboard: tabs and line breaks would split it into other cells.
QString ClipboardCell(const TableCell &cell)
{
    QString text = TableCellText(cell);
    // A CR LF pair becomes two spaces, one for each character.
    for (const QChar separator : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
        text.replace(separator, QLatin1Char(' '));
    return text;
}

}  // namespace

KeywordTable::KeywordTable(QWidget *parent)
    : QWidget(parent)
{
    m_rows = new KeywordRowModel(this);
    connect(m_rows, &KeywordRowModel::MoreWanted, this, &KeywordTable::MoreWanted);
    m_view = MakeRowTable(QStringLiteral("keywords"), m_rows);
    m_view->installEventFilter(this);
    QHeaderView *header = m_view->horizontalHeader();
    // Beside the keyword it speaks of; the copies and exports keep it last, as the lists' CSV does.
    header->moveSection(header->visualIndex(int(KeywordColumn::Status)), 1);
    // Moved after Status, so the view has Status second and Intent third. Only visual places
    // change: sorting, hiding and copying go on using the logical columns.
    header->moveSection(header->visualIndex(int(KeywordColumn::Intent)), 2);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Set before the connection below, so building the table asks for no read.
    header->setSortIndicator(int(m_order.column), m_order.order);
    // The header flips the order of a column clicked again and starts another with its
    // InitialSortOrderRole; the query sorts.
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this, header](int column, Qt::SortOrder order) {
                // Intents come from the keyword's text, which SQL cannot sort by: the order stays.
                if (KeywordColumn(column) == KeywordColumn::Intent) {
                    // Without the blocker, putting the indicator back would enter this handler
                    // again and emit OrderChanged for an order that has not changed.
                    const QSignalBlocker blocker(header);
                    header->setSortIndicator(int(m_order.column), m_order.order);
                    return;
                }
                m_order = {KeywordColumn(column), order};
                Q_EMIT OrderChanged();
            });
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { ChooseRow(index.row()); });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KeywordTable::SelectionChanged);
    ShowStatusColumn(false);
    // The keyword column wide enough for a long keyword; the others as wide as their cells.
    m_columns =
        new ColumnFitter(m_view, int(KeywordColumn::Keyword),
                         m_view->fontMetrics().horizontalAdvance(QString(kKeywordEms, u'字')));

    m_state = new QLabel;
    m_state->setObjectName(QStringLiteral("tableState"));
    m_state->setWordWrap(true);
    m_state->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_state);
}

std::vector<int> KeywordTable::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // selectedRows promises no order, and copied lines follow the table from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Compares the bytes row by row among the rows read so far; on a miss the selection and scroll
// position stay as they were.
bool KeywordTable::Select(const QByteArray &gbk)
{
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        if (m_rows->Row(row).value(kKeywordGbkColumn).toByteArray() != gbk)
            continue;
        m_view->selectionModel()->select(
            QItemSelection(m_rows->index(row, 0), m_rows->index(row, kKeywordColumnCount - 1)),
            QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current cell, from which Enter and the arrow keys start, and leaves
        // the selection just made alone.
        m_view->selectionModel()->setCurrentIndex(m_rows->index(row, 0),
                                                  QItemSelectionModel::NoUpdate);
        m_view->scrollTo(m_rows->index(row, 0));
        return true;
    }
    return false;
}

void KeywordTable::ShowLoading()
{
    m_state->setText(kLoadingText);
}

void KeywordTable::ShowPage(const KeywordPage &page)
{
    if (page.problem) {
        ShowNone(*page.problem);
        return;
    }
    // A later page goes below the rows shown, so neither selection nor scrolling has to be
    // restored, and the line under the table keeps its text.
    if (!page.first) {
        m_rows->Append(page.rows, page.more);
        m_columns->Fit();
        return;
    }
    // A refresh keeps the keywords that were chosen chosen, where they are still shown.
    QSet<QByteArray> chosen;
    for (const int row : SelectedRows())
        chosen.insert(m_rows->Row(row).value(kKeywordGbkColumn).toByteArray());
    // Read before Reset, like the chosen keywords, because Reset replaces the rows they belong to.
    const int scrolled = m_view->verticalScrollBar()->value();
    m_rows->Reset(page.rows, page.more);
    QItemSelection selection;
    for (int row = 0; row < m_rows->rowCount() && !chosen.isEmpty(); ++row) {
        if (chosen.contains(m_rows->Row(row).value(kKeywordGbkColumn).toByteArray()))
            selection.select(m_rows->index(row, 0), m_rows->index(row, kKeywordColumnCount - 1));
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_view->verticalScrollBar()->setValue(scrolled);
    m_columns->Fit();
    // The total is known here only when the first page is also the last; otherwise the loading
    // text stays until another call replaces it.
    if (page.more)
        m_state->setText(kLoadingText);
    else
        ShowCount(m_rows->rowCount());
}

void KeywordTable::ShowCount(qint64 count)
{
    m_state->setText(count == 0 ? kNoKeywordsText : kKeywordCountText.arg(QString::number(count)));
}

void KeywordTable::ShowNone(const QString &why)
{
    // False for more: an empty table has no next page to ask for.
    m_rows->Reset({}, false);
    m_state->setText(why);
}

void KeywordTable::ShowStatusColumn(bool shown)
{
    m_view->setColumnHidden(int(KeywordColumn::Status), !shown);
}

void KeywordTable::CopySelection() const
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    QStringList lines{QStringList(kKeywordColumnNames.begin(), kKeywordColumnNames.end())
                          .join(QLatin1Char('\t'))};
    for (const int row : rows) {
        QStringList cells;
        // KeywordCells goes through the logical columns, so the status is copied even while its
        // column is hidden, and moved columns keep their logical order.
        for (const TableCell &cell : KeywordCells(m_rows->Row(row)))
            cells << ClipboardCell(cell);
        lines << cells.join(QLatin1Char('\t'));
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void KeywordTable::ChooseRow(int row)
{
    // currentIndex().row() is -1 when no cell is current, as with Enter in an empty table, and
    // then nothing is chosen.
    if (row >= 0 && row < m_rows->rowCount())
        Q_EMIT KeywordChosen(m_rows->Row(row).value(kKeywordGbkColumn).toByteArray());
}

bool KeywordTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy)) {
            CopySelection();
            // Consumed, since the view's own handling of Copy would put the current cell alone on
            // the clipboard.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ChooseRow(m_view->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
