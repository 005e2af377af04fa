#pragma once

#include <QList>
#include <QObject>
#include <QSet>

class QTableView;

// Fits a table's columns to what they show: each as wide as its header and the rows loaded,
// widened when wider cells come and never narrowed under the user's eyes. A column the user has
// sized by hand keeps its width; the last column takes the room that is left.
class ColumnFitter : public QObject
{
    Q_OBJECT

public:
    // `wideColumn`, if any, is at least `wideWidth` pixels: the column the table is about.
    explicit ColumnFitter(QTableView *view, int wideColumn = -1, int wideWidth = 0);

    // Widens the columns that their header or a loaded row would cut.
    void Fit();
    // The widths the user gave, by column; 0 for a column fitted to its contents.
    QList<int> UserWidths() const;
    // Gives back widths that UserWidths returned, as if the user had set them again.
    void RestoreUserWidths(const QList<int> &widths);

Q_SIGNALS:
    // The user has sized a column by hand.
    void UserResized();

private:
    bool IsLast(int column) const;

    QTableView *m_view;
    int m_wideColumn;
    int m_wideWidth;
    QSet<int> m_fitted;
    QSet<int> m_userSized;
    QList<int> m_userWidths;  // by column, as the user left them; hidden columns keep theirs
    bool m_fitting = false;  // our own changes are none of the user's
};
