#pragma once

#include <QWidget>

#include "batch/SeedQueue.h"
#include "library/RunInfo.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TForm1;

// The seed list: seeds pasted or imported, run one after another through the main window's own
// Start, each with the window's settings as they are when it starts, and resumed after a stop at
// the seed that did not run to its end. The window's settings stay locked while the list runs.
class SeedListDialog : public QWidget
{
    Q_OBJECT

public:
    explicit SeedListDialog(TForm1 *form);

    // Starts the list from its first seed, as the 开始 button does.
    void Start();
    void Stop();
    void Resume();
    bool IsRunning() const { return m_running; }
    // Reads the seed files (text or CSV, as 导入… does) into the list, one after another, and
    // shows it; false while the list runs or when a file cannot be read (which it says).
    bool OpenFiles(const QStringList &paths);

private:
    void Import();
    void RunCurrent();
    void SeedEnded(RunOutcome outcome);
    // The list stands still: after a stop, a refusal or its last seed.
    void Halt(const QString &message);
    void UpdateButtons();
    QString SeedText(const QString &format) const;
    // What the list read: the seeds and the lines left out.
    void ShowRead(const SeedRead &read);

    TForm1 *m_form;
    QPlainTextEdit *m_seedsEdit;
    QLabel *m_readNote;
    QLabel *m_progressText;
    QProgressBar *m_progress;
    QPushButton *m_import;
    QPushButton *m_start;
    QPushButton *m_stop;
    QPushButton *m_resume;
    SeedQueue m_queue;
    bool m_running = false;
    bool m_stopAsked = false;
};
