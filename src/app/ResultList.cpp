#include "ResultList.h"

#include "GbkText.h"
#include "ResultLineDelegate.h"

#include <QTimer>

namespace {

constexpr int kBytesRole = Qt::UserRole;

} // namespace

ResultList::ResultList(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new ResultLineDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoScroll(false);
}

void ResultList::AddLine(const std::string &bytes)
{
    auto *item = new QListWidgetItem(FromGbk(bytes));
    item->setData(kBytesRole, QByteArray::fromStdString(bytes));
    addItem(item);
}

void ResultList::ScrollToLastLine()
{
    if (m_scrollPending)
        return;
    m_scrollPending = true;
    QTimer::singleShot(0, this, [this] {
        m_scrollPending = false;
        scrollToBottom();
    });
}

std::string ResultList::Line(int row) const
{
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
