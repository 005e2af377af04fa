#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "library/LibraryReader.h"
#include "library/RefreshRun.h"

class FittingLabel;
class QProgressBar;
class QPushButton;
class KeywordTable;

// The library window's re-check: 更新指数 looks the index value and page count of the chosen
// keywords up again (of all that the table shows when none is chosen, after asking when they are
// many, read through the window's reader), with the main window's interval, and shows how far it
// has come and how the sites answered; 停止 ends it after the request under way.
class RefreshPanel : public QWidget
{
public:
    // `choice` gives what the table shows, which `reader` reads; `interval` reads the main
    // window's setting.
    RefreshPanel(KeywordTable *table, LibraryReader *reader, std::function<KeywordChoice()> choice,
                 LibraryWriter *writer, Sites sites, std::function<std::string()> interval,
                 QWidget *parent = nullptr);

    bool Running() const { return m_run.Running(); }
    // Why the library does not take the writer's values (the writer keeps them in the local file
    // then): asked about before a re-check starts.
    void SetWriteRefusal(std::optional<QString> refusal) { m_writeRefusal = std::move(refusal); }
    // The re-check under way, if any, ends as `outcome` at once.
    void EndAs(RunOutcome outcome) { m_run.EndAs(outcome); }

    // Above this many keywords the user is asked first.
    static constexpr std::size_t kAskAbove = 100;

private:
    void Begin();
    // Those the table shows, read off the window's thread, then Confirm.
    void ReadShownKeywords();
    // Starts on `keywords` once the user agrees where they are many.
    void Confirm(std::vector<SavedKeyword> keywords);
    void ShowProgress();

    KeywordTable *m_table;
    LibraryReader *m_reader;
    std::function<KeywordChoice()> m_choice;
    std::function<std::string()> m_interval;
    RefreshRun m_run;
    std::optional<QString> m_writeRefusal;
    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QProgressBar *m_bar = nullptr;
    FittingLabel *m_progress = nullptr;
};
