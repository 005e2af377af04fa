#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include "library/KeywordSelect.h"
#include "library/RunInfo.h"

class QChartView;
class QCheckBox;
class QComboBox;
class QDateTimeAxis;
class QLabel;
class QLineEdit;
class QLineSeries;
class QListWidget;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class QValueAxis;
class KeywordDisplayModel;
class LibraryView;

// The library window, 词库: the runs on the left, newest first, and on the right one row per
// distinct keyword of the chosen runs (of all when none or 全部 is chosen), sorted and filtered
// in SQL and fetched as the rows are shown. Below the table, the index trend of the one keyword
// chosen. Ctrl+C copies the chosen rows as tab-separated columns; the exports write the chosen
// rows, or all that the filter shows when none are chosen.
class LibraryWindow : public QWidget
{
    Q_OBJECT

public:
    // Reads the library at `libraryPath` through a connection of its own; where the library is
    // unusable, the window shows why instead of the table. A top-level window also with a parent.
    explicit LibraryWindow(const QString &libraryPath, QWidget *parent = nullptr);
    ~LibraryWindow() override;

    // Reads the runs again, for instance after a run has ended, and shows all of them.
    void Refresh();

Q_SIGNALS:
    // A keyword was double-clicked, or Enter pressed on it: its GBK bytes.
    void KeywordChosen(const QByteArray &gbk);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ExportFormat;

    QWidget *MakeRunsPane();
    QWidget *MakeFilterBar();
    QWidget *MakeTrendChart();
    void LoadRuns();
    void Requery();
    std::vector<RunId> ChosenRuns() const;
    // The chosen runs that have ended.
    std::vector<RunId> DeletableRuns() const;
    KeywordFilter Filter() const;
    std::vector<int> SelectedRows() const;
    void CopySelection();
    void Export(const ExportFormat &format);
    void DeleteChosenRuns();
    void ChooseRow(int row);
    void ShowTrend();

    std::unique_ptr<LibraryView> m_library;
    KeywordOrder m_order;
    QTimer m_typing;
    QSqlQueryModel *m_model = nullptr;
    KeywordDisplayModel *m_display = nullptr;
    QListWidget *m_runs = nullptr;
    QPushButton *m_deleteRuns = nullptr;
    QLineEdit *m_words = nullptr;
    QLineEdit *m_minIndex = nullptr;
    QLineEdit *m_maxIndex = nullptr;
    QLineEdit *m_minPages = nullptr;
    QLineEdit *m_maxPages = nullptr;
    QComboBox *m_engine = nullptr;
    QCheckBox *m_showUnlisted = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_queryProblem = nullptr;
    QChartView *m_trendView = nullptr;
    QLineSeries *m_trend = nullptr;
    QDateTimeAxis *m_trendTime = nullptr;
    QValueAxis *m_trendIndex = nullptr;
};
