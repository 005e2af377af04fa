/*
 * Paints a list row as a single line of plain text in the palette's colours, with a dotted frame
 * on the focused row, and gives rows one fixed height.
 */
#include "ResultLineDelegate.h"

#include <QPainter>
#include <QPen>

void ResultLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    painter->save();
    // Long text is cut at the row's edge; the restore at the end lifts the clip for the next row.
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
        QPen dotted(selected ? palette.highlightedText().color() : palette.text().color());
        dotted.setStyle(Qt::DotLine);
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        // An outline is drawn one pixel beyond its rectangle's width and height, so it is shrunk
        // by one to stay inside the clip.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize ResultLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The height ignores font and text, so no row has to be measured.
    return {option.rect.width(), kRowHeight};
}
