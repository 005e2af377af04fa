#pragma once

#include <optional>
#include <vector>

#include <QWidget>

#include "library/KeywordSelect.h"
#include "library/LibraryReader.h"

class QLabel;
class QTableView;
class ColumnFitter;
class KeywordRowModel;

// The library window's keyword table with a line under it that says what the table shows: that
// it is loading (the rows shown stay usable meanwhile), how many keywords there are, that none
// fit, or why the read failed. Sorting a column asks for another read; Ctrl+C copies the chosen
// rows as tab-separated columns with a header; a double-click or Enter chooses a keyword.
class KeywordTable : public QWidget
{
    Q_OBJECT

public:
    explicit KeywordTable(QWidget *parent = nullptr);

    KeywordOrder Order() const { return m_order; }
    const KeywordRowModel *Model() const { return m_rows; }
    QTableView *View() const { return m_view; }
    ColumnFitter *Columns() const { return m_columns; }
    // In order, top to bottom.
    std::vector<int> SelectedRows() const;
    // Chooses the keyword's row alone and scrolls to it, where it is among the rows read.
    bool Select(const QByteArray &gbk);

    void ShowLoading();
    // A page of the read under way; the first replaces the rows, keeping chosen keywords chosen.
    void ShowPage(const KeywordPage &page);
    void ShowCount(qint64 count);
    // Instead of rows: why there are none.
    void ShowNone(const QString &why);
    // The 状态 column shows with the keywords that were filtered or failed.
    void ShowStatusColumn(bool shown);

Q_SIGNALS:
    void OrderChanged();
    void MoreWanted();
    void KeywordChosen(const QByteArray &gbk);
    void SelectionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CopySelection() const;
    void ChooseRow(int row);

    KeywordOrder m_order;
    KeywordRowModel *m_rows = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_state = nullptr;
    ColumnFitter *m_columns = nullptr;
};
