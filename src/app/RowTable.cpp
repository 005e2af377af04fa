#include "RowTable.h"

#include <QHeaderView>
#include <QTableView>

namespace {

constexpr int kFittedRows = 300;

}  // namespace

QTableView *MakeRowTable(const QString &name, QAbstractItemModel *model)
{
    auto *view = new QTableView;
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setStretchLastSection(true);
    // Columns fit the rows in sight and a few hundred around them: thousands of runs would hold
    // the window.
    view->horizontalHeader()->setResizeContentsPrecision(kFittedRows);
    return view;
}
