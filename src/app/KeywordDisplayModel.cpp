/*
 * An identity proxy that changes only how keywords are presented: shown columns get their text,
 * alignment, titles and first sort order here, while other roles pass through to the source model.
 * Cells are built from the source's EditRole values, so that role must deliver the stored values.
 */
#include "KeywordDisplayModel.h"

#include <algorithm>

#include "app/KeywordCell.h"
#include "app/LibraryWindowTexts.h"

namespace {

bool IsShownColumn(int column)
{
    return column >= 0 && column < kKeywordColumnCount;
}

}  // namespace

QVariant KeywordDisplayModel::data(const QModelIndex &index, int role) const
{
    if (!IsShownColumn(index.column()) ||
        (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return QIdentityProxyModel::data(index, role);
    const TableCell cell =
        KeywordCell(KeywordColumn(index.column()), QIdentityProxyModel::data(index, Qt::EditRole));
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignVCenter | (IsNumberCell(cell) ? Qt::AlignRight : Qt::AlignLeft));
    return TableCellText(cell);
}

int KeywordDisplayModel::columnCount(const QModelIndex &parent) const
{
    // Hides the source's columns past the shown ones, and adds none when the source has fewer, as
    // an empty source may.
    return std::min(QIdentityProxyModel::columnCount(parent), kKeywordColumnCount);
}

QVariant KeywordDisplayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && IsShownColumn(section)) {
        if (role == Qt::DisplayRole)
            return kKeywordColumnNames[std::size_t(section)];
        if (role == Qt::InitialSortOrderRole)
            return int(InitialOrder(KeywordColumn(section)));
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}
