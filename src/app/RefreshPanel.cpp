/*
 * Runs a re-check of keywords from a pair of buttons and shows how it goes. A press collects the
 * table's selected rows, or has the reader fetch what the table shows when no row is selected;
 * both ways end in Confirm, which asks its questions and starts the run. The run then reports back
 * through ShowProgress, which also gives the buttons back once nothing is running. At most one run
 * goes on at a time, so Begin and Confirm both check for one.
 */
#include "RefreshPanel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "app/FittingLabel.h"
#include "app/KeywordRowModel.h"
#include "app/KeywordTable.h"
#include "app/LibraryWindowTexts.h"
#include "crawl/TallyText.h"
#include "dialogs/MessageBox.h"
#include "library/LibraryPath.h"

// The table and reader pointers are kept but never deleted here, so both must outlive the presses
// that use them.
RefreshPanel::RefreshPanel(KeywordTable *table, LibraryReader *reader,
                           std::function<KeywordChoice()> choice, LibraryWriter *writer,
                           Sites sites, std::function<std::string()> interval, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
    , m_reader(reader)
    , m_choice(std::move(choice))
    , m_interval(std::move(interval))
    , m_run(writer, std::move(sites), RunMode::Window)
{
    m_start = new QPushButton(kRefreshText);
    m_start->setObjectName(QStringLiteral("refresh"));
    m_stop = new QPushButton(kStopRefreshText);
    m_stop->setObjectName(QStringLiteral("stopRefresh"));
    m_stop->setEnabled(false);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("refreshBar"));
    m_bar->setMaximumWidth(120);
    // Its room is kept while it is hidden, and it asks for little: showing it never widens the
    // window.
    m_bar->setMinimumWidth(40);
    QSizePolicy barPolicy = m_bar->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true);
    m_bar->setSizePolicy(barPolicy);
    m_bar->setTextVisible(false);
    m_bar->hide();
    // In the room left beside the buttons, never widening the window; whole in its tooltip.
    m_progress = new FittingLabel;
    m_progress->setObjectName(QStringLiteral("refreshProgress"));
    // Installed on the panel itself, so each widget added below becomes the panel's child and is
    // deleted with it.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_start);
    layout->addWidget(m_stop);
    layout->addWidget(m_bar);
    layout->addWidget(m_progress, 1);
    connect(m_start, &QPushButton::clicked, this, &RefreshPanel::Begin);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        // The run ends only after the request under way, so the button goes grey at once to show
        // that the press was taken. Confirm enables it again for the next run.
        m_stop->setEnabled(false);
        m_run.Stop();
    });
    connect(&m_run, &RefreshRun::ProgressChanged, this, &RefreshPanel::ShowProgress);
}

void RefreshPanel::Begin()
{
    if (m_run.Running())
        return;
    std::vector<SavedKeyword> keywords;
    const KeywordRowModel *rows = m_table->Model();
    for (const int row : m_table->SelectedRows()) {
        // The level and engines come from the model's row as they stand, so a selection needs no
        // read of the library.
        const QVariantList &values = rows->Row(row);
        keywords.push_back(SavedKeywordOf(values.value(kKeywordGbkColumn),
                                          values.value(int(KeywordColumn::Level)),
                                          values.value(int(KeywordColumn::Engines))));
    }
    if (keywords.empty())
        ReadShownKeywords();
    else
        Confirm(std::move(keywords));
}

void RefreshPanel::ReadShownKeywords()
{
    // Pressed again meanwhile, it would read twice.
    m_start->setEnabled(false);
    // The choice is taken now, as the read is asked for, so a later change of the table's filter
    // or order doesn't alter which keywords are read.
    m_reader->ReadThen([this, choice = m_choice()](LibraryView &view) {
        std::optional<QString> problem;
        std::vector<SavedKeyword> keywords =
            view.SavedKeywords(SavedKeywordsOf(KeywordSelect(view.Dialect(), choice.runs,
                                                             choice.filter, choice.order)),
                               &problem);
        // The returned function carries the results back to the panel, since widgets may be
        // touched only on the window's thread. It is mutable so that the list can be moved on to
        // Confirm.
        return std::function<void()>([this, keywords = std::move(keywords), problem]() mutable {
            m_start->setEnabled(!m_run.Running());
            if (problem)
                MessageBox::Critical(this, *problem);
            else
                Confirm(std::move(keywords));
        });
    });
}

void RefreshPanel::Confirm(std::vector<SavedKeyword> keywords)
{
    // An empty read ends here without a message. The run is checked again because time has passed
    // since Begin looked.
    if (keywords.empty() || m_run.Running())
        return;
    // Exactly 100 keywords start unasked; 101 bring up the question.
    if (keywords.size() > kAskAbove &&
        MessageBox::Question(this, kConfirmRefreshText.arg(QString::number(keywords.size()))) !=
            QMessageBox::Yes)
        return;
    // Asked whatever the number of keywords, so a large run under a refusal takes two answers.
    if (m_writeRefusal &&
        MessageBox::Question(this,
                             kRefreshElsewhereText.arg(
                                 *m_writeRefusal, QDir::toNativeSeparators(LocalLibraryPath()))) !=
            QMessageBox::Yes)
        return;
    // The buttons change before the start, so that a progress signal sent from within Start would
    // have the last word on them.
    m_start->setEnabled(false);
    m_stop->setEnabled(true);
    m_bar->show();
    m_run.Start(std::move(keywords), m_interval());
}

void RefreshPanel::ShowProgress()
{
    const RefreshProgress &progress = m_run.Progress();
    // A maximum of 0 would turn the bar into a busy indicator; with a total of 0 the range becomes
    // 0 to 1 and the bar stays empty.
    m_bar->setMaximum(std::max(progress.total, 1));
    m_bar->setValue(progress.done);
    const QString counts = RefreshProgressText(progress);
    const EngineTally &tally = m_run.Tally().Of(Engine::Baidu);
    // One line in several wordings for the label: the counts with each form of the notice, and
    // last the counts alone.
    QStringList forms;
    for (const QString &notice : TallyNoticeForms(Engine::Baidu, tally))
        forms << kRefreshNoticeText.arg(counts, notice);
    forms << counts;
    m_progress->SetLines({forms});
    const QString notice = TallyNotice(Engine::Baidu, tally);
    m_progress->setToolTip(notice.isEmpty() ? counts : kRefreshNoticeText.arg(counts, notice));
    if (!m_run.Running()) {
        m_start->setEnabled(true);
        m_stop->setEnabled(false);
    }
}
