/*
 * Fills a list widget whose items carry three things: the decoded text to show, the original bytes
 * and, for some lines, a record. Adding and replacing both end in InsertLine, which stores the
 * bytes and the record under two private item roles. Line, Record and their plural forms read
 * those roles back, so nothing is encoded again from the shown text. The copy actions work on the
 * selection in list order, one from the shown text and the other from the records.
 */
#include "ResultList.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTimer>

#include "app/ResultLineDelegate.h"
#include "crawl/GbkText.h"

// Lets a QVariant carry a ResultRecord, as InsertLine and Record need.
Q_DECLARE_METATYPE(ResultRecord)

namespace {

constexpr int kBytesRole = Qt::UserRole;
constexpr int kRecordRole = Qt::UserRole + 1;

}  // namespace

ResultList::ResultList(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new ResultLineDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoScroll(false);

    // The menu shows the widget's own actions in the order they were added, so the order of the
    // calls below is the menu's order.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(AddMenuAction(QStringLiteral("copyLines"), QStringLiteral("复制"), QKeySequence::Copy),
            &QAction::triggered, this, &ResultList::CopySelectedLines);
    connect(AddMenuAction(QStringLiteral("copyKeywords"), QStringLiteral("复制关键字"), {}),
            &QAction::triggered, this, &ResultList::CopySelectedKeywords);
    connect(
        AddMenuAction(QStringLiteral("selectAll"), QStringLiteral("全选"), QKeySequence::SelectAll),
        &QAction::triggered, this, &QListWidget::selectAll);
    connect(AddMenuAction(QStringLiteral("exportCsv"), QStringLiteral("导出CSV…"), {}),
            &QAction::triggered, this, &ResultList::ExportRequested);
}

QAction *ResultList::AddMenuAction(const QString &name, const QString &text,
                                   const QKeySequence &keys)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(keys);
    // The keys work only while the list itself has the focus, so Copy and Select All in another
    // widget of the window are not taken over.
    action->setShortcutContext(Qt::WidgetShortcut);
    addAction(action);
    return action;
}

void ResultList::keyPressEvent(QKeyEvent *event)
{
    // With auto-scroll off Qt no longer follows the current line, so a key that moved it (arrows,
    // Home, End, Page Up/Down, typing a keyword's start) scrolls here.
    const QModelIndex before = currentIndex();
    QListWidget::keyPressEvent(event);
    if (currentIndex() != before)
        scrollTo(currentIndex());
}

void ResultList::AddLine(const std::string &bytes, std::optional<ResultRecord> record)
{
    InsertLine(count(), bytes, std::move(record));
}

void ResultList::ReplaceLine(int row, const std::string &bytes, std::optional<ResultRecord> record)
{
    delete takeItem(row);
    InsertLine(row, bytes, std::move(record));
}

void ResultList::InsertLine(int row, const std::string &bytes, std::optional<ResultRecord> record)
{
    auto *item = new QListWidgetItem(FromGbk(bytes));
    item->setData(kBytesRole, QByteArray::fromStdString(bytes));
    if (record) {
        if (record->IsResult())
            item->setToolTip(OriginText(*record));
        // The record is moved from here, so the tooltip has to be built before this line.
        item->setData(kRecordRole, QVariant::fromValue(std::move(*record)));
    }
    insertItem(row, item);
}

void ResultList::ScrollToLastLine()
{
    if (m_scrollPending)
        return;
    // However many lines arrive before the event loop runs again, one scroll is queued: 500 calls
    // in a row set one timer. The flag drops before the scroll, so a later call can queue the next
    // one.
    m_scrollPending = true;
    QTimer::singleShot(0, this, [this] {
        m_scrollPending = false;
        scrollToBottom();
    });
}

std::string ResultList::Line(int row) const
{
    // The row must exist, from 0 to count() - 1, because item() gives null for any other.
    return item(row)->data(kBytesRole).toByteArray().toStdString();
}

std::vector<std::string> ResultList::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(std::size_t(count()));
    for (int row = 0; row < count(); ++row)
        lines.push_back(Line(row));
    return lines;
}

std::optional<ResultRecord> ResultList::Record(int row) const
{
    const QVariant record = item(row)->data(kRecordRole);
    // A line stored without a record has no data under this role, which comes back as an invalid
    // QVariant.
    if (!record.isValid())
        return std::nullopt;
    return record.value<ResultRecord>();
}

std::vector<ResultRecord> ResultList::Records() const
{
    std::vector<ResultRecord> records;
    for (int row = 0; row < count(); ++row) {
        if (auto record = Record(row))
            records.push_back(std::move(*record));
    }
    return records;
}

std::vector<int> ResultList::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    // The selection model gives ranges in the order they were selected; sorting puts rows picked
    // as 5, then 2, back to 2, 5 for both copy methods.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ResultList::CopySelectedLines() const
{
    QStringList lines;
    for (const int row : SelectedRows())
        lines << item(row)->text();
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void ResultList::CopySelectedKeywords() const
{
    QStringList keywords;
    for (const int row : SelectedRows()) {
        const auto record = Record(row);
        // Selected lines without a record, or whose record is no result, are passed over. If that
        // leaves nothing, the clipboard keeps what it held.
        if (record && record->IsResult())
            keywords << FromGbk(KeywordForBox(*record));
    }
    if (!keywords.isEmpty())
        QApplication::clipboard()->setText(keywords.join(QLatin1Char('\n')));
}
