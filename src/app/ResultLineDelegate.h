#pragma once

#include <QStyledItemDelegate>

// Draws a result row the standard way: selection colours, text 2 px from the left and centred
// in a 20 px row, "&" shown as is, cut at the right edge, a dotted frame on the focused row.
class ResultLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 20;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
