#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "library/FailedRuns.h"
#include "library/LibraryReader.h"
#include "web/Sites.h"

class QHBoxLayout;
class QLayout;
class QLabel;
class QPushButton;
class QSplitter;
class QTableView;
class QThread;
class ColumnFitter;
class ElidingLabel;
class IndexTrendView;
class KeywordTable;
class LibraryFilterBar;
class LibraryWriter;
class RefreshPanel;
class RelatedMapWindow;
class RunListModel;

// The library window, 词库: the runs on the left, newest first, and on the right one row per
// distinct keyword of the chosen runs (of all when none or 全部 is chosen), sorted and filtered
// in SQL and read a page at a time off the window's thread. Below the table, the index trend of
// the one keyword chosen. The exports write the chosen rows, or all that the filter shows when
// none are chosen.
class LibraryWindow : public QWidget
{
    Q_OBJECT

public:
    // Reads the library at `libraryPath` through a reader of its own; where the library is
    // unusable, the window shows why instead of the table. A top-level window also with a parent.
    explicit LibraryWindow(const QString &libraryPath, QWidget *parent = nullptr);
    ~LibraryWindow() override;

    // Reads the runs and the keywords again, keeping what is chosen.
    void Refresh();
    // Refreshes after each transaction the writer commits, a second apart at most.
    void Follow(LibraryWriter *writer);
    // Offers 更新指数, which re-checks keywords into `writer` against `sites`, waiting as the
    // main window's interval setting (read by `interval`) says.
    void EnableRefresh(LibraryWriter *writer, Sites sites, std::function<std::string()> interval);
    // The main window closes: a re-check under way ends as closed while its writer still lives.
    void EndRefresh();

Q_SIGNALS:
    // A keyword was double-clicked, or Enter pressed on it: its GBK bytes.
    void KeywordChosen(const QByteArray &gbk);
    // 重试失败 on the chosen run, once its failed records are read: the run, or nothing where it
    // is gone; `problem` where the read failed.
    void RetryRequested(const std::optional<FailedRun> &failed,
                        const std::optional<QString> &problem);
    // Another library was chosen with 词库… and kept in the settings: the owner opens a window
    // on it in place of this one.
    void LibraryChosen(const QString &library);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct ExportFormat;

    // Its size, the panes' split, the trend's height and the columns the user sized, kept in the
    // settings for the next window, and given back from them.
    void KeepLayoutSoon();
    void KeepLayout();
    void RestoreLayout();
    QWidget *MakeRunsPane();
    // Above the panes: 刷新 (F5) and where the library lives.
    QLayout *MakeToolRow();
    void Opened(bool usable, const std::optional<QString> &problem);
    void ShowRuns(const RunsAnswer &answer);
    void ShowKeywords(const KeywordPage &page);
    void ShowTrend(const TrendAnswer &answer);
    void Requery();
    void AskTrend();
    KeywordChoice Choice() const;
    std::vector<RunId> ChosenRuns() const;
    // The chosen runs that have ended.
    std::vector<RunSummary> DeletableRuns() const;
    // The one chosen run when it is an ended crawl or retry.
    std::optional<RunId> RetryableRun() const;
    // The one chosen run when it is a crawl or retry, whose records make a map.
    const RunSummary *MappableRun() const;
    // 关系图: reads the chosen run's records and lays out their map off the window's thread, then
    // opens it in a window of its own.
    void OpenRelatedMap();
    // A keyword clicked on the map of `run`: chosen in the table, which reads on while it shows
    // that run alone, until it has the keyword or has read every row; the map says which.
    void SelectFromMap(const QByteArray &gbk, RunId run, RelatedMapWindow *map);
    void SelectMapKeyword();
    // 重试失败 is enabled once the library says the retryable run left something to retry.
    void UpdateRunButtons();
    void Export(const ExportFormat &format);
    void ShowExportedTo(const QString &path);
    void DeleteChosenRuns();
    // 同步: asks for the library to copy from and copies its runs into this one on a thread of
    // its own, saying how far it got in m_syncStatus.
    void Sync();

    const QString m_libraryPath;
    std::unique_ptr<LibraryReader> m_reader;
    std::uint64_t m_runsRead = 0;  // the generations whose answers are awaited
    std::uint64_t m_keywordsRead = 0;
    std::uint64_t m_trendRead = 0;
    std::uint64_t m_retryAsked = 0;
    std::optional<RunId> m_retryFor;  // the run whose failures 重试失败 was last asked about
    std::optional<qint64> m_count;  // of the keywords shown
    QTimer m_committed;
    QLabel *m_unusable = nullptr;
    QLabel *m_libraryProblem = nullptr;
    RunListModel *m_runModel = nullptr;
    QTableView *m_runs = nullptr;
    QPushButton *m_reload = nullptr;
    QPushButton *m_deleteRuns = nullptr;
    QPushButton *m_retryRun = nullptr;
    QPushButton *m_relatedMap = nullptr;
    // The keyword a map asked for that the table has not read yet, and the map that asked.
    std::optional<QByteArray> m_mapKeyword;
    RunId m_mapRun = 0;
    QPointer<RelatedMapWindow> m_mapAsking;
    bool m_moreKeywords = false;  // the table has rows left to read
    QPushButton *m_sync = nullptr;
    QLabel *m_syncStatus = nullptr;
    // Why this user may not write, or delete from, the library, once read after opening.
    std::optional<QString> m_writeRefusal;
    std::optional<QString> m_deleteRefusal;
    std::unique_ptr<QThread> m_syncThread;  // while a copy runs
    std::atomic<bool> m_syncCancelled{false};  // the window goes
    LibraryFilterBar *m_filter = nullptr;
    KeywordTable *m_table = nullptr;
    IndexTrendView *m_trend = nullptr;
    RefreshPanel *m_refresh = nullptr;
    QHBoxLayout *m_buttons = nullptr;  // under the table: the exports, then the re-check
    ElidingLabel *m_exported = nullptr;
    ColumnFitter *m_runColumns = nullptr;
    QSplitter *m_content = nullptr;  // the runs beside the keywords
    QSplitter *m_tableAndTrend = nullptr;
    int m_trendHeight = 200;
    QTimer m_keepLayout;
    // Nothing is kept before the kept layout is given back, nor once the library proves unusable.
    bool m_layoutRestored = false;
    bool m_runsFitted = false;  // the run pane's width, to its first runs
    bool m_splitKept = false;  // the user's split, from the settings, is kept instead
    bool m_placed = false;  // on screen once, when first shown
};
