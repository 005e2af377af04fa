#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "crawl/RunChanges.h"
#include "crawl/RunSettings.h"
#include "crawl/RunningWorkers.h"
#include "crawl/ShownRun.h"
#include "library/FailedRuns.h"
#include "library/RunBook.h"
#include "web/Sites.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class LibraryWindow;
class LibraryWriter;
class ResultList;
class StepProgressBar;
class QueuedRunControl;
class FittingLabel;
class SeedListDialog;

// The main window. It holds all run state (buttons, bars, lists, the encoded keyword, the
// running workers) and is the only thing that touches it; workers reach it through a
// QueuedRunControl, which carries their changes out below on the UI thread and answers their
// reads from the settings the window hands it.
class TForm1 : public QWidget, public RunChanges
{
    Q_OBJECT

public:
    // With a library path, every run is kept in that library and the "词库" button opens it.
    explicit TForm1(Sites sites, const QString &libraryPath = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    // Run-control operations, UI thread only.
    void AddResultLine(Engine engine, const std::string &line,
                       std::optional<ResultRecord> record) override;
    void AddResultLine(Engine engine, const std::string &line)
    {
        AddResultLine(engine, line, std::nullopt);
    }
    void ScrollToLastLine(Engine engine) override;
    void BeginWorkerRun(Engine engine) override;
    void StepProgress(Engine engine) override;
    void FillProgress(Engine engine) override;
    void AddRecord(Engine engine, ResultRecord record) override;
    void CountRequest(Engine engine) override;
    void NoteRefusal(Engine engine, FailureCause cause) override;
    void NotePageFailure(Engine engine, ResultRecord record) override;
    void ReportRunError(Engine engine, std::optional<FailureCause> cause) override;
    void FinishRunIfLast(Engine engine) override;

    // Every keyword the run shown found for the engine, listed or not, in crawl order, as the
    // CSV export writes them: after a retry of it, with what the retry made again in place.
    const std::vector<ResultRecord> &RecordsOf(Engine engine) const
    {
        return m_shownRuns[IndexOf(engine)].Records();
    }

    // What the workers read, as the controls show it now; handed to them on every change.
    RunSettings CurrentSettings() const;

    // A seed list's way in: Start with the seed's GBK bytes in the keyword box; false when a run
    // is on already or Start refused (and said why).
    bool StartSeed(const std::string &gbk);
    bool IsRunning() const { return m_workers.Any(); }
    // The counts of the last run, as the status bar shows them.
    const RunTally &Tally() const { return m_book.Tally(); }
    // Opens the seed list on these seed files, as its 导入… would.
    void OpenSeedFiles(const QStringList &paths);
    // The settings a seed list runs with stay as they are while it runs.
    void LockRunSettings(bool locked);

    // True once the window has begun to close; nothing a worker hands over is carried out then.
    bool IsClosing() const { return m_closing; }

    // Retries the failed keywords and pages of a run with that run's settings, as a run of its
    // own; nothing while a run is on. A retry of the run the lists show makes it whole there.
    void StartRetry(const FailedRun &failed);
    // The same for a run of the library, as the library window read it.
    void RetryRun(const std::optional<FailedRun> &failed, const std::optional<QString> &problem);
    // Keeps the runs from the next one on in `library` (a file's path or a server's address) and
    // puts an open library window on it; a run under way keeps writing where it began. Nothing
    // for a window made without a library.
    void UseLibrary(const QString &library);

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void btn_helpClick();
    void btn_exitClick();
    void ListBox1DblClick();
    void ListBox2DblClick();
    void lbledt_keyDblClick();
    void lbledt_keyKeyPress(int key);

Q_SIGNALS:
    // A run has ended, and how; after the window has finished with it.
    void RunEnded(RunOutcome outcome);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void StartRetry(const FailedRun &failed, bool ofTheRunShown);
    // Starts the workers of a run that the lists show from now on: on its own, or for a retry
    // of the run they show, within that run's lines.
    void StartRun(const RunInfo &run, const EngineChoice &engines, const RetryPlan *retry,
                  bool ofTheRunShown = false);
    // Makes the run the lists show ready for a retry of it; false when `retry` is
    // not of that run.
    bool ContinueShownRun(const RetryPlan &retry);
    // Hands the settings and the stop request to the workers' copy; called on every change.
    void PublishSettings();
    // A stop has been asked for exactly while the Stop button is disabled; a closing window
    // asks every worker to stop.
    bool StopRequested() const;
    // The keyword box as the workers read it: unrepresentable characters replaced.
    std::string TypedKeyword() const;
    void BuildControls();
    void SetTabOrder();
    void ShowWarning(const QString &text);
    void ShowSaveError(const QString &file, const QString &reason);
    void ShowSavedTo(const QStringList &paths);
    // Writes the engine's records as CSV to a file the user picks.
    void ExportCsv(Engine engine);
    void TakeKeywordOf(ResultList *list);
    // Puts a keyword into the keyword box, keeping its bytes for Start.
    void TakeKeyword(std::string bytes);
    // Shows the run's counts and what went wrong; once per turn of the event loop at most.
    void ScheduleStatusUpdate();
    void UpdateStatus();
    // The run's books: its tally, its records and the library.
    void KeepRecord(Engine engine, const ResultRecord &record);
    RunOutcome EndRecordedRun();
    void OpenLibrary();
    // The library's problem and its being busy, as the writer of m_library reports them.
    void ConnectLibrary();
    void OpenSeedList();
    // The library's problem, shortened to its place in the status bar and whole in its tooltip.
    void ShowLibraryProblem(const QString &problem);
    // The keyword box as GBK: the bytes a double-click put there while the box still shows
    // them, else its text; nullopt when the text holds a character GBK lacks.
    std::optional<std::string> KeywordBytes() const;
    // The controls that exist once per engine, in the order of AllEngines().
    struct EngineControls
    {
        QCheckBox *box;
        ResultList *list;
        StepProgressBar *bar;
    };
    const EngineControls &ControlsOf(Engine engine) const;

    QGroupBox *GroupBox1;
    ResultList *ListBox1;
    ResultList *ListBox2;
    StepProgressBar *ProgressBar1;
    StepProgressBar *ProgressBar2;
    QLineEdit *lbledt_key;
    QLineEdit *lbledt_depth;
    QLineEdit *lbledt_time;
    QCheckBox *ckb_baidu;
    QCheckBox *ckb_sogou;
    QCheckBox *ckb_lost;
    QPushButton *Button1;
    QPushButton *Button4;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *btn_help;
    QPushButton *btn_exit;
    QPushButton *btn_library;
    QPushButton *btn_seeds;
    QPushButton *btn_retry;
    QLabel *m_libraryProblem;
    QLabel *m_libraryBusy;
    QStatusBar *StatusBar1;
    std::array<FittingLabel *, kEngineCount> m_statusLabels{};

    Sites m_sites;
    std::string m_encodedKeyword;
    // The keyword a double-click took from a list, as shown and as its bytes; a keyword that
    // GBK cannot decode would not survive the trip through the box's text.
    struct TakenKeyword
    {
        QString shown;
        std::string bytes;
    };
    std::optional<TakenKeyword> m_takenKeyword;
    RunningWorkers m_workers;
    EngineChoice m_runEngines{};
    // A retry's settings, which its workers read in place of the controls'.
    std::optional<RunSettings> m_retrySettings;
    bool m_statusDue = false;
    bool m_stopPressed = false;
    QString m_libraryPath;
    QString m_runSeed;  // of the run under way, or the last, for the notice of its end
    std::unique_ptr<LibraryWriter> m_library;
    // The library the run under way began in, once another has been chosen; closed as it ends.
    std::unique_ptr<LibraryWriter> m_runLibrary;
    // Where each worker's lines go in its list, and the records of the run shown; a retry's go
    // among those of the run it retries.
    std::array<ShownRun, kEngineCount> m_shownRuns{};
    // The books of the run begun last, a retry's own: its tally, its records and the library.
    RunBook m_book;
    // The library the book's run was kept in.
    QString m_bookLibrary;
    QPointer<LibraryWindow> m_libraryWindow;
    QPointer<SeedListDialog> m_seedList;
    bool m_closing = false;
    bool m_centred = false;
    std::array<EngineControls, kEngineCount> m_engines{};
    std::shared_ptr<QueuedRunControl> m_runControl;
};
