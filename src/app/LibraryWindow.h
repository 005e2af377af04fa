#pragma once

#include <memory>

#include <QWidget>

class LibraryKeywordModel;
class LibraryView;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QTableView;

// "词库": the runs kept in the library, newest first under "全部", and the distinct keywords of
// the chosen runs (all runs under "全部"), sorted by any column and filtered in SQL. Ctrl+C
// copies the selected rows as tab-separated columns under a header row.
class LibraryWindow : public QWidget
{
public:
    explicit LibraryWindow(const QString &libraryPath, QWidget *parent = nullptr);
    ~LibraryWindow() override;

    // Reads the runs again, for instance after a run has ended.
    void Refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowKeywords();
    void CopySelectedRows();

    std::unique_ptr<LibraryView> m_view;
    LibraryKeywordModel *m_model = nullptr;
    QListWidget *m_runs = nullptr;
    QLineEdit *m_filter = nullptr;
    QCheckBox *m_showUnlisted = nullptr;
    QTableView *m_table = nullptr;
};
