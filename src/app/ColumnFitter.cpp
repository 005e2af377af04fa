#include "ColumnFitter.h"

#include <algorithm>

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace {

// No column fitted to a long cell takes more of the table than this, so the others stay in view;
// the column the table is about may take more.
constexpr double kWidestShare = 0.45;
constexpr double kWideColumnShare = 0.65;
constexpr int kShortTextChars = 10;

}  // namespace

ColumnFitter::ColumnFitter(QTableView *view, int wideColumn, int wideWidth)
    : QObject(view)
    , m_view(view)
    , m_wideColumn(wideColumn)
    , m_wideWidth(wideWidth)
{
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int oldSize, int newSize) {
                // Hiding and showing a column, and the last one taking the room left, are no
                // user's sizing.
                if (m_fitting || oldSize == 0 || newSize == 0 || IsLast(column) ||
                    m_view->isColumnHidden(column))
                    return;
                m_userSized.insert(column);
                if (m_userWidths.size() <= column)
                    m_userWidths.resize(column + 1);
                m_userWidths[column] = newSize;
                Q_EMIT UserResized();
            });
}

bool ColumnFitter::IsLast(int column) const
{
    const QHeaderView *header = m_view->horizontalHeader();
    for (int visual = header->count() - 1; visual >= 0; --visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            return logical == column;
    }
    return false;
}

void ColumnFitter::Fit()
{
    QHeaderView *header = m_view->horizontalHeader();
    const int room = m_view->viewport()->width();
    m_fitting = true;
    for (int column = 0; column < header->count(); ++column) {
        if (m_userSized.contains(column) || header->isSectionHidden(column) || IsLast(column))
            continue;
        // Public on the item view, protected on the table view that overrides it.
        const QAbstractItemView *view = m_view;
        int needed = std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column));
        if (column == m_wideColumn)
            needed = std::max(m_wideWidth, std::min(needed, int(room * kWideColumnShare)));
        else  // A short text, such as a time, is never cut, however narrow the pane.
            needed = std::min(
                needed,
                std::max(int(room * kWidestShare),
                         m_view->fontMetrics().horizontalAdvance(QString(kShortTextChars, u'字'))));
        // Fitted once from the header's default width, then only widened.
        if (!m_fitted.contains(column) || needed > header->sectionSize(column))
            header->resizeSection(column, needed);
        m_fitted.insert(column);
    }
    m_fitting = false;
}

QList<int> ColumnFitter::UserWidths() const
{
    QList<int> widths = m_userWidths;
    widths.resize(m_view->horizontalHeader()->count());
    return widths;
}

void ColumnFitter::RestoreUserWidths(const QList<int> &widths)
{
    QHeaderView *header = m_view->horizontalHeader();
    m_fitting = true;
    for (int column = 0; column < std::min<int>(int(widths.size()), header->count()); ++column) {
        if (widths[column] <= 0 || IsLast(column))
            continue;
        m_userSized.insert(column);
        if (m_userWidths.size() <= column)
            m_userWidths.resize(column + 1);
        m_userWidths[column] = widths[column];
        header->resizeSection(column, widths[column]);
    }
    m_fitting = false;
}
