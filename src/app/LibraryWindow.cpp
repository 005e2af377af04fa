/*
 * Shows a library's runs beside their keywords and lets the user filter, sort, map, export, delete
 * and copy them. Requests go to a LibraryReader and come back as signals; the window keeps the
 * number of its newest run, keyword and trend request and drops answers that carry another. A
 * change of runs, filter or order leads to Requery, which asks for keywords anew. Work given to
 * ReadThen has two steps: a function that queries the view, and the one it returns, which touches
 * the window. Layout changes are ignored until RestoreLayout has run, and again once the library
 * proves unusable.
 */
#include "LibraryWindow.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include "app/ColumnFitter.h"
#include "app/ElidingLabel.h"
#include "app/IndexTrendView.h"
#include "app/KeywordExport.h"
#include "app/KeywordRowModel.h"
#include "app/KeywordTable.h"
#include "app/LibraryFilterBar.h"
#include "app/LibraryPlaceButton.h"
#include "app/LibraryWindowLayout.h"
#include "app/LibraryWindowTexts.h"
#include "app/RefreshPanel.h"
#include "app/RelatedMapTexts.h"
#include "app/RelatedMapWindow.h"
#include "app/RowTable.h"
#include "app/RunDeleteQuestion.h"
#include "app/RunListModel.h"
#include "app/SavedToText.h"
#include "crawl/GbkText.h"
#include "dialogs/MessageBox.h"
#include "library/LibraryCopy.h"
#include "library/LibraryPath.h"
#include "library/LibraryWriter.h"
#include "library/RunMaker.h"
#include "library/RunMapRecords.h"
#include "results/TableCsv.h"
#include "results/TableXlsx.h"

// What one export button needs. The click handlers hold a reference to their entry, so entries
// must outlive the window's constructor, and caption must be bound to a string that outlives the
// entry.
struct LibraryWindow::ExportFormat
{
    const QString &caption;
    const char *filter;
    // Serves three times: in the button's object name, in the proposed file name, and as what the
    // dialog adds to a name typed without a suffix.
    const char *suffix;
    KeywordExport::Save save;
};

namespace {

// While runs are written, the window reads again at most this often.
constexpr int kRefreshMs = 1000;
// Sizes are kept once the user has stopped changing them for this long.
constexpr int kKeepLayoutMs = 500;

}  // namespace

// Builds the panes first and restores the layout last, because RestoreLayout reaches into the
// splitter, the run columns and the table made here. The run list and the tool row stay mostly
// disabled until the reader says Opened.
LibraryWindow::LibraryWindow(const QString &libraryPath, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_libraryPath(libraryPath)
    , m_reader(std::make_unique<LibraryReader>(libraryPath))
{
    setObjectName(QStringLiteral("LibraryWindow"));
    setWindowTitle(kLibraryWindowTitle);
    resize(1280, 760);
    connect(m_reader.get(), &LibraryReader::Opened, this, &LibraryWindow::Opened);
    connect(m_reader.get(), &LibraryReader::RunsRead, this, &LibraryWindow::ShowRuns);
    connect(m_reader.get(), &LibraryReader::KeywordsRead, this, &LibraryWindow::ShowKeywords);
    connect(m_reader.get(), &LibraryReader::KeywordsCounted, this,
            [this](const KeywordCount &count) {
                // A count can arrive after the filter or the runs have changed; it would then be
                // shown for the wrong keywords.
                if (count.generation != m_keywordsRead)
                    return;
                // Kept besides being shown: ShowKeywords shows it again with the last page, and
                // Export hands it on.
                m_count = count.count;
                m_table->ShowCount(count.count);
            });
    connect(m_reader.get(), &LibraryReader::TrendRead, this, &LibraryWindow::ShowTrend);
    connect(m_reader.get(), &LibraryReader::RunsDeleted, this,
            [this](const std::optional<QString> &problem) {
                // Also after a failure: DeleteChosenRuns left the button off and the table
                // loading, and reading again ends both. It comes before the message, which holds
                // this function up until it is closed.
                Refresh();
                if (problem)
                    MessageBox::Critical(this, *problem);
            });
    m_committed.setSingleShot(true);
    m_committed.setInterval(kRefreshMs);
    connect(&m_committed, &QTimer::timeout, this, &LibraryWindow::Refresh);

    m_unusable = new QLabel;
    m_unusable->setObjectName(QStringLiteral("problem"));
    m_unusable->setWordWrap(true);
    m_unusable->setAlignment(Qt::AlignCenter);
    m_unusable->hide();
    m_libraryProblem = new QLabel;
    m_libraryProblem->setWordWrap(true);
    m_libraryProblem->hide();

    m_filter = new LibraryFilterBar;
    connect(m_filter, &LibraryFilterBar::Changed, this, &LibraryWindow::Requery);
    m_table = new KeywordTable;
    m_table->ShowLoading();
    connect(m_table, &KeywordTable::OrderChanged, this, &LibraryWindow::Requery);
    connect(m_table, &KeywordTable::MoreWanted, this,
            [this] { m_reader->ReadMoreKeywords(m_keywordsRead); });
    connect(m_table, &KeywordTable::KeywordChosen, this, &LibraryWindow::KeywordChosen);
    connect(m_table, &KeywordTable::SelectionChanged, this, &LibraryWindow::AskTrend);
    m_trend = new IndexTrendView;
    m_trend->hide();

    // Static, as the click handlers below refer to the entries long after the constructor has
    // returned.
    static const ExportFormat kFormats[] = {
        {kExportCsvText, "CSV (*.csv)", "csv", SaveTableCsv},
        {kExportExcelText, "Excel (*.xlsx)", "xlsx", SaveTableXlsx},
    };
    // Kept in a member so that EnableRefresh can add its panel to this row later.
    auto *exports = m_buttons = new QHBoxLayout;
    for (const ExportFormat &format : kFormats) {
        auto *button = new QPushButton(format.caption);
        button->setObjectName(QLatin1String(format.suffix) + QStringLiteral("Export"));
        connect(button, &QPushButton::clicked, this, [this, &format] { Export(format); });
        exports->addWidget(button);
    }
    // Where the last export wrote; hidden until then, so that a re-check's progress has the room.
    m_exported = new ElidingLabel;
    m_exported->setObjectName(QStringLiteral("exported"));
    m_exported->hide();
    exports->addWidget(m_exported, 1);

    // The table over the trend; the trend keeps its height as the window grows.
    m_tableAndTrend = new QSplitter(Qt::Vertical);
    m_tableAndTrend->setObjectName(QStringLiteral("tableAndTrend"));
    m_tableAndTrend->setChildrenCollapsible(false);
    m_tableAndTrend->addWidget(m_table);
    m_tableAndTrend->addWidget(m_trend);
    m_tableAndTrend->setStretchFactor(0, 1);
    m_tableAndTrend->setStretchFactor(1, 0);
    connect(m_tableAndTrend, &QSplitter::splitterMoved, this, [this] {
        // Remembered only while the trend is seen, since a hidden pane has no height of its own to
        // keep. ShowTrend uses the value when the trend next appears.
        if (m_trend->isVisible())
            m_trendHeight = m_tableAndTrend->sizes().value(1, m_trendHeight);
        KeepLayoutSoon();
    });

    auto *keywords = new QWidget;
    auto *right = new QVBoxLayout(keywords);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_libraryProblem);
    right->addWidget(m_filter);
    right->addWidget(m_tableAndTrend, 1);
    right->addLayout(exports);

    m_content = new QSplitter;
    m_content->setObjectName(QStringLiteral("content"));
    m_content->addWidget(MakeRunsPane());
    m_content->addWidget(keywords);
    m_content->setStretchFactor(1, 1);
    // A first split for the 1280 pixels set above. A kept split replaces it in RestoreLayout;
    // without one, ShowRuns fits it to the run columns.
    m_content->setSizes({420, 860});
    connect(m_content, &QSplitter::splitterMoved, this, &LibraryWindow::KeepLayoutSoon);
    // The tool row as high as its buttons; the panes, or why there are none, take the rest.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(MakeToolRow());
    layout->addWidget(m_unusable, 1);
    layout->addWidget(m_content, 1);

    // KeepLayoutSoon restarts this timer at each change, so a drag that sends many changes is
    // written once, after the last of them.
    m_keepLayout.setSingleShot(true);
    m_keepLayout.setInterval(kKeepLayoutMs);
    connect(&m_keepLayout, &QTimer::timeout, this, &LibraryWindow::KeepLayout);
    for (const ColumnFitter *columns : {m_runColumns, m_table->Columns()})
        connect(columns, &ColumnFitter::UserResized, this, &LibraryWindow::KeepLayoutSoon);
    // The program ends without closing its windows.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &LibraryWindow::KeepLayout);
    RestoreLayout();
}

// The copying thread calls back into this window for its progress and for the cancel flag, so the
// window must not go before the thread has ended. The flag is set first, or the wait would last
// for the whole copy.
LibraryWindow::~LibraryWindow()
{
    // A copy under way stops after the run it is copying, which stays whole.
    m_syncCancelled = true;
    if (m_syncThread)
        m_syncThread->wait();
}

// The timer is left alone while it runs. Commits at 0, 300 and 900 ms bring one refresh at 1000
// ms; restarting it at each commit would let a steady writer put the refresh off for as long as it
// writes.
void LibraryWindow::Follow(LibraryWriter *writer)
{
    connect(writer, &LibraryWriter::Committed, this, [this] {
        if (!m_committed.isActive())
            m_committed.start();
    });
}

// The choice is passed as a function, so the panel can ask for the runs, filter and order that
// hold when it needs them, not those of today's call.
void LibraryWindow::EnableRefresh(LibraryWriter *writer, Sites sites,
                                  std::function<std::string()> interval)
{
    m_refresh = new RefreshPanel(
        m_table, m_reader.get(), [this] { return Choice(); }, writer, std::move(sites),
        std::move(interval));
    // The answer about rights may have come before the panel existed. If it comes later, Opened's
    // handler passes it on, so either order works.
    m_refresh->SetWriteRefusal(m_writeRefusal);
    m_buttons->addWidget(m_refresh, 1);
}

void LibraryWindow::EndRefresh()
{
    // Without EnableRefresh there is no panel and nothing to end.
    if (m_refresh)
        m_refresh->EndAs(RunOutcome::Closed);
}

// Asks for runs and keywords as two separate reads. The keywords are asked for with the choice as
// it stands now; if the new run list changes that choice, ShowRuns asks for them again.
void LibraryWindow::Refresh()
{
    // This read covers the commits that the timer was waiting to show.
    m_committed.stop();
    m_runsRead = m_reader->ReadRuns();
    Requery();
}

void LibraryWindow::KeepLayoutSoon()
{
    if (m_layoutRestored)
        m_keepLayout.start();
}

// Reached from the timer, on closing and when the program quits. Stopping the timer spares a
// second write of the same layout after a direct call.
void LibraryWindow::KeepLayout()
{
    m_keepLayout.stop();
    // Also holds after Opened has deleted the panes: m_content is null then and has no state to
    // save.
    if (!m_layoutRestored)
        return;
    LibraryWindowLayout layout;
    layout.geometry = saveGeometry();
    layout.content = m_content->saveState();
    // The remembered height, not the splitter's present sizes, because the trend may be hidden at
    // this moment.
    layout.trendHeight = m_trendHeight;
    layout.runWidths = m_runColumns->UserWidths();
    layout.keywordWidths = m_table->Columns()->UserWidths();
    KeepLibraryWindowLayout(layout);
}

// Each part that was not kept leaves the constructor's default in place.
void LibraryWindow::RestoreLayout()
{
    const LibraryWindowLayout layout = KeptLibraryWindowLayout();
    if (!layout.geometry.isEmpty())
        restoreGeometry(layout.geometry);
    // True only if the splitter accepted the kept state. ShowRuns then leaves the pane's width
    // alone, as the user has chosen it.
    m_splitKept = !layout.content.isEmpty() && m_content->restoreState(layout.content);
    if (layout.trendHeight > 0)
        m_trendHeight = layout.trendHeight;
    m_runColumns->RestoreUserWidths(layout.runWidths);
    m_table->Columns()->RestoreUserWidths(layout.keywordWidths);
    // Set last, so that the resizing done by the restore itself is not taken for a change by the
    // user.
    m_layoutRestored = true;
}

void LibraryWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    KeepLayoutSoon();
}

void LibraryWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    KeepLayoutSoon();
}

void LibraryWindow::closeEvent(QCloseEvent *event)
{
    KeepLayout();
    QWidget::closeEvent(event);
}

// Places the window the first time it is shown; later shows leave it where the user put it. This
// waits for the show because the frame's size is needed.
void LibraryWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // Wholly on the screen it opens on, however small that is.
    const QScreen *shown = screen();
    if (!shown)
        return;
    const QRect room = shown->availableGeometry();
    const QRect frame = frameGeometry();
    // What the frame adds around the content. resize takes the content's size while move takes the
    // frame's corner, so the two must be converted.
    const QSize border = frame.size() - size();
    QSize size = this->size().boundedTo(room.size() - border);
    resize(size);
    QRect placed(frame.topLeft(), size + border);
    // Right and bottom first, left and top last: if the window cannot shrink enough to fit, its
    // top left corner is what stays visible. On a screen from 0 to 1919, a frame 1280 wide at 800
    // would end at 2079; it is moved to end at 1919 and so starts at 640.
    placed.moveRight(std::min(placed.right(), room.right()));
    placed.moveBottom(std::min(placed.bottom(), room.bottom()));
    placed.moveLeft(std::max(placed.left(), room.left()));
    placed.moveTop(std::max(placed.top(), room.top()));
    move(placed.topLeft());
}

// Makes the run list and its buttons. A change of selection updates the buttons and asks for the
// keywords of the new choice.
QWidget *LibraryWindow::MakeRunsPane()
{
    m_runModel = new RunListModel(this);
    m_runs = MakeRowTable(QStringLiteral("runs"), m_runModel);
    m_runColumns = new ColumnFitter(m_runs);
    connect(m_runs->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        UpdateRunButtons();
        Requery();
    });
    m_retryRun = new QPushButton(kRetryRunText);
    m_retryRun->setObjectName(QStringLiteral("retryRun"));
    m_retryRun->setEnabled(false);
    connect(m_retryRun, &QPushButton::clicked, this, [this] {
        // Reads the failed pages again at the click instead of keeping what UpdateRunButtons
        // found, so the request carries the records as they are now, or the reason they cannot be
        // read.
        if (const std::optional<RunId> run = RetryableRun()) {
            m_reader->ReadThen([this, run = *run](LibraryView &view) {
                std::optional<QString> problem;
                std::optional<FailedRun> failed = FailedRunOf(view, run, &problem);
                return std::function<void()>([this, failed = std::move(failed), problem] {
                    Q_EMIT RetryRequested(failed, problem);
                });
            });
        }
    });
    m_relatedMap = new QPushButton(kMapButtonText);
    m_relatedMap->setObjectName(QStringLiteral("relatedMap"));
    m_relatedMap->setEnabled(false);
    connect(m_relatedMap, &QPushButton::clicked, this, &LibraryWindow::OpenRelatedMap);
    // The same command in the list's context menu. UpdateRunButtons switches it together with the
    // button.
    auto *mapAction = new QAction(kMapButtonText, m_runs);
    connect(mapAction, &QAction::triggered, this, &LibraryWindow::OpenRelatedMap);
    m_runs->addAction(mapAction);
    m_runs->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_deleteRuns = new QPushButton(kDeleteRunsText);
    m_deleteRuns->setObjectName(QStringLiteral("deleteRuns"));
    m_deleteRuns->setEnabled(false);
    connect(m_deleteRuns, &QPushButton::clicked, this, &LibraryWindow::DeleteChosenRuns);
    m_sync = new QPushButton(kSyncText);
    m_sync->setObjectName(QStringLiteral("syncLibrary"));
    connect(m_sync, &QPushButton::clicked, this, &LibraryWindow::Sync);
    m_syncStatus = new QLabel;
    m_syncStatus->setObjectName(QStringLiteral("syncStatus"));
    m_syncStatus->setWordWrap(true);

    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_runs, 1);
    layout->addWidget(m_retryRun);
    layout->addWidget(m_relatedMap);
    layout->addWidget(m_deleteRuns);
    layout->addWidget(m_sync);
    layout->addWidget(m_syncStatus);
    return pane;
}

QLayout *LibraryWindow::MakeToolRow()
{
    m_reload = new QPushButton(kReloadText);
    m_reload->setObjectName(QStringLiteral("reload"));
    m_reload->setShortcut(QKeySequence(Qt::Key_F5));
    // Until the library is open, and for good when it cannot be.
    m_reload->setEnabled(false);
    connect(m_reload, &QPushButton::clicked, this, &LibraryWindow::Refresh);
    auto *place = new LibraryPlaceButton(m_libraryPath);
    connect(place, &LibraryPlaceButton::Chosen, this, &LibraryWindow::LibraryChosen);

    auto *row = new QHBoxLayout;
    row->addWidget(m_reload);
    row->addStretch();
    row->addWidget(place);
    return row;
}

// Ends the wait that began in the constructor: either the reason takes the place of the panes, or
// reading starts.
void LibraryWindow::Opened(bool usable, const std::optional<QString> &problem)
{
    if (!usable) {
        // Instead of the table: why there is none. Its layout is no layout to keep.
        m_keepLayout.stop();
        // Makes KeepLayout return early from now on, before it would use the splitter deleted
        // next.
        m_layoutRestored = false;
        delete m_content;
        m_content = m_tableAndTrend = nullptr;
        m_unusable->setText(problem.value_or(QString()));
        m_unusable->show();
        return;
    }
    m_reload->setEnabled(true);
    // A user who may only read looks all the same; what would write says so before it starts.
    m_reader->ReadThen([this](LibraryView &view) {
        // An empty answer means that nothing is missing. Sync, DeleteChosenRuns and the refresh
        // panel look at these before they start.
        return std::function<void()>([this, write = view.MissingRights(LibraryNeed::Write),
                                      remove = view.MissingRights(LibraryNeed::Delete)] {
            m_writeRefusal = write;
            m_deleteRefusal = remove;
            if (m_refresh)
                m_refresh->SetWriteRefusal(write);
        });
    });
    // A damaged file that was moved aside: the library is new, and the user should know why.
    if (problem) {
        m_libraryProblem->setText(*problem);
        m_libraryProblem->show();
    }
    Refresh();
}

// Replaces the run list while keeping the user's choice by run, not by row, since new or deleted
// runs shift the rows.
void LibraryWindow::ShowRuns(const RunsAnswer &answer)
{
    if (answer.generation != m_runsRead)
        return;
    // Taken before the reset, which clears the selection.
    const std::vector<RunId> chosen = ChosenRuns();
    {
        // Choosing the same runs again is no new choice.
        const QSignalBlocker quiet(m_runs->selectionModel());
        m_runModel->Reset(answer.runs);
        std::vector<int> rows;
        for (const RunId run : chosen) {
            if (const std::optional<int> row = m_runModel->RowOf(run))
                rows.push_back(*row);
        }
        // None of the chosen runs is left, or none was chosen yet: the first row is taken.
        if (rows.empty())
            rows.push_back(0);
        // As ranges of neighbouring rows: a thousand runs chosen are one range, not a thousand.
        std::sort(rows.begin(), rows.end());
        QItemSelection selection;
        const int last = m_runModel->columnCount() - 1;
        // Rows 2, 3, 4 and 7 become two ranges, 2 to 4 and 7 to 7. The inner loop moves on while
        // each row follows its neighbour, which is why the rows had to be sorted.
        for (std::size_t from = 0, to = 0; from < rows.size(); from = to) {
            for (to = from + 1; to < rows.size() && rows[to] == rows[to - 1] + 1; ++to) { }
            selection.select(m_runModel->index(rows[from], 0),
                             m_runModel->index(rows[to - 1], last));
        }
        m_runs->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    // With its signals blocked, the selection model could not tell the view what to repaint.
    m_runs->viewport()->update();
    // The reason stands where the keywords would. The pane's width is left to be fitted by a later
    // answer that succeeds.
    if (answer.problem) {
        m_table->ShowNone(*answer.problem);
        return;
    }
    // Chosen runs that are gone (deleted here or elsewhere) leave another choice, whose keywords
    // the table shows at once.
    if (ChosenRuns() != chosen)
        Requery();
    // Counts grow as a run goes on: their columns with them.
    m_runColumns->Fit();
    if (!m_runsFitted && !m_splitKept) {
        // The pane as wide as its columns, up to half the window: none is cut off. A split, not
        // a least width: the window never widens itself for it, and the user may narrow it.
        QHeaderView *header = m_runs->horizontalHeader();
        const int needed = header->length() + m_runs->verticalScrollBar()->sizeHint().width() +
            2 * m_runs->frameWidth();
        const int room = m_content->width() - m_content->handleWidth();
        // With 1200 pixels of room, columns needing 500 get 500 and leave 700; columns needing 800
        // get only 600.
        const int runs = std::min(needed, room / 2);
        m_content->setSizes({runs, room - runs});
    }
    // Once only: later answers must not undo a width the user has set since.
    m_runsFitted = true;
    UpdateRunButtons();
}

// Delete and map follow from the run list alone. Retry needs the run's records, so its button is
// settled later, by the answer to a read.
void LibraryWindow::UpdateRunButtons()
{
    m_deleteRuns->setEnabled(!DeletableRuns().empty());
    m_relatedMap->setEnabled(MappableRun() != nullptr);
    for (QAction *action : m_runs->actions())
        action->setEnabled(m_relatedMap->isEnabled());
    const std::optional<RunId> run = RetryableRun();
    // The same run again, as the run list is read anew, keeps its answer until the next one.
    if (run != m_retryFor)
        m_retryRun->setEnabled(false);
    m_retryFor = run;
    // Counted up even when no run can be retried, so that an answer still on its way for an
    // earlier selection no longer matches and cannot switch the button on.
    const std::uint64_t asked = ++m_retryAsked;
    if (!run)
        return;
    // A failed page is in no count, so only the run's records tell. A library that cannot say
    // leaves the button to the click, which says why.
    m_reader->ReadThen([this, run = *run, asked](LibraryView &view) {
        std::optional<QString> problem;
        const std::optional<FailedRun> failed = FailedRunOf(view, run, &problem);
        const bool retryable = problem || (failed && !failed->plan.Empty());
        return std::function<void()>([this, asked, retryable] {
            if (asked == m_retryAsked)
                m_retryRun->setEnabled(retryable);
        });
    });
}

// Exactly one run must be chosen, and it must have ended and not be a refresh.
std::optional<RunId> LibraryWindow::RetryableRun() const
{
    const QModelIndexList rows = m_runs->selectionModel()->selectedRows();
    const RunSummary *run = rows.size() == 1 ? m_runModel->RunAt(rows.front().row()) : nullptr;
    if (!run || run->outcome == RunOutcome::Running || run->kind == RunKind::Refresh)
        return std::nullopt;
    return run->id;
}

// Takes one page of the current query; pages of an overtaken one are dropped.
void LibraryWindow::ShowKeywords(const KeywordPage &page)
{
    if (page.generation != m_keywordsRead)
        return;
    m_table->ShowPage(page);
    // Tells SelectMapKeyword whether reading on could still find its keyword.
    m_moreKeywords = !page.problem && page.more;
    // The count may have arrived before the last page, so it is shown again once the rows are
    // complete.
    if (!page.first && !page.more && m_count)
        m_table->ShowCount(*m_count);
    // A click in a map is still waiting for its keyword, which may be on this page.
    if (m_mapKeyword)
        SelectMapKeyword();
}

// Starts the keyword list over for the present runs, filter and order.
void LibraryWindow::Requery()
{
    const KeywordFilter filter = m_filter->Filter();
    m_table->ShowStatusColumn(filter.showUnlisted);
    // The old count belongs to the old choice, and an export begun now would be handed it.
    m_count.reset();
    if (const std::optional<QString> contradiction = m_filter->Contradiction()) {
        // Overtakes any read under way.
        m_keywordsRead = 0;
        m_table->ShowNone(*contradiction);
        return;
    }
    m_keywordsRead = m_reader->ReadKeywords(Choice());
    m_table->ShowLoading();
}

// The one description of what the table shows. The table's read, an export without selected rows
// and the refresh panel all take it from here, so they work on the same keywords.
KeywordChoice LibraryWindow::Choice() const
{
    return {ChosenRuns(), m_filter->Filter(), m_table->Order()};
}

// An empty list stands for all runs. One selected row without a run is enough for that, whatever
// else is selected with it; so is no selection at all.
std::vector<RunId> LibraryWindow::ChosenRuns() const
{
    std::vector<RunId> runs;
    for (const QModelIndex &index : m_runs->selectionModel()->selectedRows()) {
        const RunSummary *run = m_runModel->RunAt(index.row());
        if (!run)
            return {};
        runs.push_back(run->id);
    }
    return runs;
}

// Returns copies, so the result stays usable when the run list is read again.
std::vector<RunSummary> LibraryWindow::DeletableRuns() const
{
    std::vector<RunSummary> runs;
    for (const QModelIndex &index : m_runs->selectionModel()->selectedRows()) {
        // A run that is still running is not deleted: its writer would go on adding records.
        const RunSummary *run = m_runModel->RunAt(index.row());
        if (run && run->outcome != RunOutcome::Running)
            runs.push_back(*run);
    }
    return runs;
}

// The pointer comes from the run model, whose rows ShowRuns replaces. Use it at once and copy what
// a later step needs, as OpenRelatedMap does with the id and the seed.
const RunSummary *LibraryWindow::MappableRun() const
{
    const QModelIndexList rows = m_runs->selectionModel()->selectedRows();
    const RunSummary *run = rows.size() == 1 ? m_runModel->RunAt(rows.front().row()) : nullptr;
    return run && run->kind != RunKind::Refresh ? run : nullptr;
}

// Reads the run's records and lays the map out in the first step; only the window itself is made
// in the second.
void LibraryWindow::OpenRelatedMap()
{
    const RunSummary *run = MappableRun();
    // The selection may not be a single mappable run, so it is checked here as well as by the
    // button.
    if (!run) {
        MessageBox::Information(this, kMapChooseOneRunText);
        return;
    }
    const QString title =
        run->started.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QLatin1Char(' ') + run->seed;
    m_reader->ReadThen([this, id = run->id, seed = run->seed, title](LibraryView &view) {
        std::optional<QString> problem;
        const std::vector<MapRecord> records = RunMapRecords(view, id, &problem);
        RelatedMap map = problem ? RelatedMap() : LayOutRelatedMap(seed, records);
        return std::function<void()>([this, map = std::move(map), problem, title, id] {
            if (problem) {
                MessageBox::Critical(this, *problem);
                return;
            }
            auto *window = new RelatedMapWindow(title, map, this);
            // The run's id goes along with the click, because by then the user may have chosen
            // other runs in the list.
            connect(window, &RelatedMapWindow::KeywordClicked, this,
                    [this, window, id](const QByteArray &gbk) { SelectFromMap(gbk, id, window); });
            window->show();
        });
    });
}

// Remembers the click, as its keyword may lie on a page not read yet. A newer click replaces one
// still waiting.
void LibraryWindow::SelectFromMap(const QByteArray &gbk, RunId run, RelatedMapWindow *map)
{
    m_mapKeyword = gbk;
    m_mapRun = run;
    m_mapAsking = map;
    SelectMapKeyword();
}

// Ends in one of three ways: the keyword is selected, another page is asked for, or the map is
// told that it is not shown. After a page is asked for, ShowKeywords calls this again, page by
// page, until the keyword is found or no page is left. Reading on happens only while the map's own
// run is the sole choice.
void LibraryWindow::SelectMapKeyword()
{
    const QString keyword = FromGbk(m_mapKeyword->toStdString());
    if (m_table->Select(*m_mapKeyword)) {
        if (m_mapAsking)
            m_mapAsking->Say(kMapKeywordChosenText.arg(keyword));
    } else if (m_moreKeywords && ChosenRuns() == std::vector<RunId>{m_mapRun}) {
        // The run's keywords are a few thousand at most; all runs' could be a million.
        m_reader->ReadMoreKeywords(m_keywordsRead);
        // Leaves m_mapKeyword set, which is what makes ShowKeywords continue the search.
        return;
    } else if (m_mapAsking) {
        m_mapAsking->Say(kMapKeywordNotShownText.arg(keyword));
    }
    // The search is over; otherwise each later page would move the user's selection back to this
    // keyword.
    m_mapKeyword.reset();
}

// A trend belongs to one keyword. With none or several selected it is hidden, and the number 0
// keeps an answer still under way from bringing it back.
void LibraryWindow::AskTrend()
{
    const std::vector<int> rows = m_table->SelectedRows();
    if (rows.size() != 1) {
        m_trendRead = 0;
        m_trend->hide();
        return;
    }
    // Asks with the keyword's GBK bytes from the row, not with its displayed text.
    m_trendRead = m_reader->ReadTrend(
        m_table->Model()->Row(rows.front()).value(kKeywordGbkColumn).toByteArray());
}

void LibraryWindow::ShowTrend(const TrendAnswer &answer)
{
    if (answer.generation != m_trendRead)
        return;
    // The title below is taken from the selected row, so there must still be exactly one.
    const std::vector<int> rows = m_table->SelectedRows();
    if (rows.size() != 1)
        return;
    if (answer.problem) {
        m_trend->hide();
        m_table->ShowNone(*answer.problem);
        return;
    }
    // Shown first: axes that change range while hidden keep the label room of their old range.
    if (m_trend->isHidden()) {
        m_trend->show();
        const int height = m_tableAndTrend->height() - m_tableAndTrend->handleWidth();
        // As high as the user left it, while the table keeps a third at least.
        const int trend = std::min(m_trendHeight, height * 2 / 3);
        m_tableAndTrend->setSizes({height - trend, trend});
    }
    m_trend->Show(m_table->Model()->Row(rows.front()).value(int(KeywordColumn::Keyword)).toString(),
                  answer.points);
}

// Selected rows are written as the table holds them. With no selection, the library's path and the
// present choice are handed over instead, so the export does not depend on how many pages the
// table has loaded.
void LibraryWindow::Export(const ExportFormat &format)
{
    const QString suffix = QLatin1String(format.suffix);
    QFileDialog dialog(this, format.caption,
                       QDir::current().filePath(kExportFileName + QLatin1Char('.') + suffix),
                       QLatin1String(format.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();

    KeywordExport *running = nullptr;
    if (const std::vector<int> rows = m_table->SelectedRows(); !rows.empty()) {
        std::vector<QVariantList> chosen;
        chosen.reserve(rows.size());
        for (const int row : rows)
            chosen.push_back(m_table->Model()->Row(row));
        running = new KeywordExport(this, format.save, path, std::move(chosen));
    } else {
        running = new KeywordExport(this, format.save, path, m_libraryPath, Choice(), m_count);
    }
    // The path is captured by value, because the export reports back after this function has
    // returned.
    connect(running, &KeywordExport::Finished, this,
            [this, path](bool written, const QString &reason) {
                if (written)
                    ShowExportedTo(path);
                else
                    MessageBox::Critical(
                        this, kCannotSaveText.arg(QDir::toNativeSeparators(path), reason));
            });
}

void LibraryWindow::ShowExportedTo(const QString &path)
{
    m_exported->SetWholeText(SavedToText({path}));
    m_exported->show();
}

// Asks, then hands the runs to the reader. The RunsDeleted answer refreshes the window whether or
// not it worked.
void LibraryWindow::DeleteChosenRuns()
{
    // Copied before asking: the run list may be read again while the question is open.
    std::vector<RunId> runs;
    std::vector<RunMaker> makers;
    for (const RunSummary &run : DeletableRuns()) {
        runs.push_back(run.id);
        makers.push_back(run.maker);
    }
    if (runs.empty())
        return;
    // Said before the question, so the user is not asked to confirm what cannot be done.
    if (m_deleteRefusal) {
        MessageBox::Warning(this, kCannotDeleteRunsText.arg(*m_deleteRefusal));
        return;
    }
    if (MessageBox::Question(this, RunDeleteQuestion(makers, ThisMaker())) != QMessageBox::Yes)
        return;
    // Off until ShowRuns has the new list, so the same runs are not sent for deletion twice.
    m_deleteRuns->setEnabled(false);
    m_table->ShowLoading();
    m_reader->DeleteRuns(runs);
}

// Copies the runs of another library, by default the local one, into the library shown here. The
// copy has its own thread, one at a time, and m_syncThread is set for as long as it lasts.
void LibraryWindow::Sync()
{
    if (m_syncThread)
        return;
    if (m_writeRefusal) {
        MessageBox::Warning(this, kCannotSyncText.arg(*m_writeRefusal));
        return;
    }
    bool given = false;
    const QString from = QInputDialog::getText(this, kSyncText, kSyncPrompt, QLineEdit::Normal,
                                               QDir::toNativeSeparators(LocalLibraryPath()), &given)
                             .trimmed();
    if (!given || from.isEmpty())
        return;
    m_sync->setEnabled(false);
    m_syncStatus->setText(kSyncProgressText.arg(QStringLiteral("0"), QStringLiteral("…")));
    // Shared by the thread that fills it and the handler that reads it after the thread has
    // finished; this function returns long before either is done.
    auto result = std::make_shared<LibraryCopyResult>();
    const QString to = m_libraryPath;
    m_syncThread.reset(QThread::create([this, from, to, result] {
        *result = CopyLibrary(
            QDir::fromNativeSeparators(from), to,
            [this](int done, int total) {
                // Progress is reported from the copying thread, but widgets may be touched only in
                // their own, so the text is set by a queued call.
                QMetaObject::invokeMethod(
                    this,
                    [this, done, total] {
                        m_syncStatus->setText(
                            kSyncProgressText.arg(QString::number(done), QString::number(total)));
                    },
                    Qt::QueuedConnection);
            },
            [this] { return m_syncCancelled.load(); });
    }));
    connect(m_syncThread.get(), &QThread::finished, this, [this, result] {
        // finished is sent from the thread shortly before it really ends, and a QThread must not
        // be destroyed while it runs.
        m_syncThread->wait();
        m_syncThread.reset();
        m_sync->setEnabled(true);
        if (!result->problem) {
            m_syncStatus->setText(kSyncDoneText.arg(
                QString::number(result->runsCopied), QString::number(result->recordsCopied),
                QString::number(result->runsPresent), QString::number(result->runsRunning)));
        } else {
            m_syncStatus->setText(kSyncFailedText);
        }
        // Also after a failure, as some runs may have been copied before the problem. The message
        // comes last, when the button, the status and the list are already in order.
        Refresh();
        if (result->problem)
            MessageBox::Critical(this, *result->problem);
    });
    // Started only after finished is connected, so that even a copy that ends at once is noticed.
    m_syncThread->start();
}
