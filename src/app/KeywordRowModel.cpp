/*
 * Holds the rows loaded so far in a vector and answers the view from it, working out text,
 * alignment and colour from the raw row at each request. Paging is a handshake of two flags:
 * fetchMore emits MoreWanted once, and canFetchMore then says no until Reset or Append delivers a
 * page and clears the request.
 */
#include "KeywordRowModel.h"

#include <QGuiApplication>
#include <QPalette>

#include "app/KeywordCell.h"
#include "app/LibraryWindowTexts.h"

void KeywordRowModel::Reset(std::vector<QVariantList> rows, bool more)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_more = more;
    m_asked = false;
    endResetModel();
}

void KeywordRowModel::Append(std::vector<QVariantList> rows, bool more)
{
    // The flags change even for an empty page, or the model would wait forever for a page that has
    // already come.
    m_more = more;
    m_asked = false;
    if (rows.empty())
        return;
    // Qt takes inclusive row numbers: with 100 rows held and 50 arriving, this announces 100 to
    // 149. An empty page would give a last row before the first, hence the return above.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    endInsertRows();
}

int KeywordRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int KeywordRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kKeywordColumnCount;
}

QVariant KeywordRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QVariantList &row = Row(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        return TableCellText(KeywordCell(row, KeywordColumn(index.column())));
    }
    case Qt::TextAlignmentRole: {
        const bool number = IsNumberCell(KeywordCell(row, KeywordColumn(index.column())));
        return int(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::ForegroundRole:
        if (!IsListedRow(row))
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    default:
        return {};
    }
}

QVariant KeywordRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kKeywordColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return kKeywordColumnNames[std::size_t(section)];
    if (role == Qt::InitialSortOrderRole)
        return int(InitialOrder(KeywordColumn(section)));
    return {};
}

bool KeywordRowModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_more && !m_asked;
}

void KeywordRowModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Set before the signal, so that a receiver which appends at once clears it and it stays
    // cleared.
    m_asked = true;
    Q_EMIT MoreWanted();
}
