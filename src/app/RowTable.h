#pragma once

class QAbstractItemModel;
class QString;
class QTableView;

// A read-only table of whole rows, one line each, as the library window shows its runs and its
// keywords: rows are chosen whole, several at once; a cell that does not fit is cut, not
// wrapped; columns fit the rows in sight (thousands of rows would hold the window), and the last
// takes the room left.
QTableView *MakeRowTable(const QString &name, QAbstractItemModel *model);
