/*
 * Builds the main window on fixed coordinates, starts crawls of a keyword for the ticked engines
 * and shows what the workers report. Start, a retry and a seed's run all meet in StartRun, which
 * prepares the lists and the book, publishes the settings and then starts the workers. Their
 * reports come back as the RunChanges overrides, which feed the book, the shown runs, the lists
 * and the status bar, until FinishRunIfLast ends the run. The buttons carry state as well as
 * looks: Save and the export take a disabled Start for a run in progress, and a disabled Stop is
 * itself the stop request. Code that enables or disables either one therefore changes how a run
 * behaves.
 */
#include "Unit1.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>

#include "app/EndNotice.h"
#include "app/FittingLabel.h"
#include "app/LibraryWindow.h"
#include "app/ResultList.h"
#include "app/RunListModel.h"
#include "app/SavedToText.h"
#include "app/SeedFileDrop.h"
#include "app/SeedListDialog.h"
#include "app/SeedListTexts.h"
#include "app/StepProgressBar.h"
#include "crawl/Engines.h"
#include "crawl/GbkText.h"
#include "crawl/KeywordForms.h"
#include "crawl/QueuedRunControl.h"
#include "crawl/RunTexts.h"
#include "crawl/TallyText.h"
#include "dialogs/DialogFont.h"
#include "dialogs/MessageBox.h"
#include "dialogs/ProgramIcon.h"
#include "dialogs/about.h"
#include "dialogs/help.h"
#include "library/LibraryTexts.h"
#include "library/LibraryWriter.h"
#include "results/ResultCsv.h"
#include "results/ResultFile.h"
#include "web/TextOperations.h"

namespace {

// Save and the CSV export both refuse with it while a run is on.
const QString kWaitForTheRunText = QStringLiteral("请等待查询结束后进行保存工作");

// How long the status bar says where Save or the CSV export wrote, in place of the counts.
constexpr int kSavedNoticeMs = 15000;

// Two lines: the counts, and under them what went wrong.
constexpr int kStatusBarHeight = 40;

const QString kLibraryCaption = QStringLiteral("词库");
const QString kRetryCaption = QStringLiteral("重试失败");
const QString kNothingToRetryText = QStringLiteral("该运行没有查询失败的关键字或页面");
const QString kRetryWhileRunningText = QStringLiteral("正在运行，请在运行结束后重试");
// The desktop's notice of a run that ended while the user was elsewhere: its seed in the title.
const QString kRunEndedTitle = QStringLiteral("查询结束：%1");
// What the library's problem may take of the status bar; the engines' lines need the rest.
constexpr int kLibraryProblemWidth = 220;

// Returns the widget under its own type, so that creating, naming and placing it fit in one
// expression whose result goes straight into a typed member. The coordinates are relative to the
// widget's parent.
template <class Widget>
Widget *Place(Widget *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(left, top, width, height);
    return widget;
}

// An edit box with its label on the left, 8 px from it, as the labelled edits of the frame.
QLineEdit *LabelledEdit(QWidget *parent, const QString &name, const QString &label, QRect box,
                        int labelWidth, const QString &text)
{
    auto *edit =
        Place(new QLineEdit(text, parent), name, box.x(), box.y(), box.width(), box.height());
    // The caption ends 8 px left of the box and is centred on its height. For the depth box at
    // (48, 68), 20 high with a 24 px label, that gives x = 48 - 8 - 24 = 16 and y = 68 + (20 - 12)
    // / 2 = 72.
    auto *caption =
        Place(new QLabel(label, parent), name + QStringLiteral("_label"), box.x() - 8 - labelWidth,
              box.y() + (box.height() - 12) / 2, labelWidth, 12);
    caption->setBuddy(edit);
    return edit;
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &caption, int left, int top)
{
    return Place(new QPushButton(caption, parent), name, left, top, 65, 25);
}

// A status bar button as narrow as its caption: the engines' lines need the width.
QPushButton *StatusBarButton(QStatusBar *bar, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, bar);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    // Measured once, from the font the button has now: a caption or font changed later would not
    // widen it. The 16 px are the room around the text.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(caption) + 16);
    bar->addPermanentWidget(button);
    return button;
}

QCheckBox *CheckBox(QWidget *parent, const QString &name, const QString &caption, int left,
                    int width, bool ticked)
{
    // All the check boxes stand in one row, so the top and the height are fixed here and callers
    // give just the left edge and the width.
    auto *box = Place(new QCheckBox(caption, parent), name, left, 72, width, 17);
    box->setChecked(ticked);
    return box;
}

}  // namespace

// The run control is handed a test of m_closing rather than its value, so it sees the window begin
// to close. An empty library path leaves m_library null, which the rest of the code takes to mean
// that no library is kept.
TForm1::TForm1(Sites sites, const QString &libraryPath, QWidget *parent)
    : QWidget(parent)
    , m_sites(std::move(sites))
    , m_runControl(std::make_shared<QueuedRunControl>(this, this, [this] { return !m_closing; }))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(
        QStringLiteral("Vornix 1.0 - 百度相关查询 搜狗相关查询 百度指数查询 百度收录量查询"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The status bar adds its height below the lists and bars.
    setFixedSize(688, 446 + kStatusBarHeight);
    // Set before BuildControls, because the status bar buttons take their width from the font they
    // inherit.
    setFont(DialogFont());
    setWindowIcon(ProgramIcon());
    if (!libraryPath.isEmpty()) {
        m_libraryPath = libraryPath;
        // The writer must exist before BuildControls runs, which enables the library button and
        // connects the writer's signals according to m_library.
        m_library = std::make_unique<LibraryWriter>(libraryPath);
        m_book = RunBook(m_library.get());
    }
    BuildControls();
    SetTabOrder();
    // Comes after the controls are built, since publishing the settings reads the edit boxes, the
    // filter box and the Stop button.
    FormCreate();
    // A seed file dropped on the window opens in the seed list.
    new SeedFileDrop(
        this, [this] { return !m_seedList || !m_seedList->IsRunning(); },
        [this](const QStringList &files) { OpenSeedFiles(files); });
}

// Defined here, where LibraryWriter is a complete type: the header just declares it, and the
// unique_ptr members need the full type to delete it.
TForm1::~TForm1() = default;

void TForm1::BuildControls()
{
    GroupBox1 = Place(new QGroupBox(this), QStringLiteral("GroupBox1"), 24, 16, 641, 105);
    ListBox1 = Place(new ResultList(this), QStringLiteral("ListBox1"), 24, 136, 305, 265);
    ListBox2 = Place(new ResultList(this), QStringLiteral("ListBox2"), 344, 136, 321, 265);
    ProgressBar1 =
        Place(new StepProgressBar(this), QStringLiteral("ProgressBar1"), 24, 416, 305, 17);
    ProgressBar2 =
        Place(new StepProgressBar(this), QStringLiteral("ProgressBar2"), 344, 416, 321, 17);

    // The bar starts at 446, the height of the form without it, and fills the remaining 40 px of
    // the fixed size.
    StatusBar1 =
        Place(new QStatusBar(this), QStringLiteral("StatusBar1"), 0, 446, 688, kStatusBarHeight);
    StatusBar1->setSizeGripEnabled(false);
    for (const EngineEntry &entry : AllEngines()) {
        auto *label = new FittingLabel(StatusBar1);
        label->setObjectName(QStringLiteral("StatusBar1_%1").arg(QLatin1String(entry.key)));
        // Each engine gets an equal share, so the second's counts start where its list does.
        label->setContentsMargins(6, 0, 6, 0);
        StatusBar1->addWidget(label, 1);
        // Stored by the engine's index and not by the order of creation, as UpdateStatus looks the
        // label up that way.
        m_statusLabels[IndexOf(entry.engine)] = label;
    }

    // The library's one problem, if it has one, and the button that opens it, at the right.
    m_libraryProblem = new QLabel(StatusBar1);
    m_libraryProblem->setObjectName(QStringLiteral("StatusBar1_library"));
    StatusBar1->addPermanentWidget(m_libraryProblem);
    // While another program holds the library, its records wait in memory.
    m_libraryBusy = new QLabel(kLibraryBusy, StatusBar1);
    m_libraryBusy->setObjectName(QStringLiteral("StatusBar1_libraryBusy"));
    m_libraryBusy->hide();
    StatusBar1->addPermanentWidget(m_libraryBusy);
    btn_retry = StatusBarButton(StatusBar1, QStringLiteral("btn_retry"), kRetryCaption);
    btn_retry->hide();
    connect(btn_retry, &QPushButton::clicked, this, [this] {
        FailedRun failed = m_book.Failed();
        // Kept in the library chosen before the last: the retry goes into today's unlinked, as
        // it names a run that this library does not hold.
        if (m_bookLibrary != m_libraryPath)
            failed.run.reset();
        // Says outright that this is the run shown. The one-argument StartRetry would compare the
        // run's id, which may just have been cleared above, and would then empty the lists instead
        // of continuing them.
        StartRetry(failed, true);
    });
    btn_seeds = StatusBarButton(StatusBar1, QStringLiteral("btn_seeds"), kSeedListCaption);
    connect(btn_seeds, &QPushButton::clicked, this, &TForm1::OpenSeedList);
    btn_library = StatusBarButton(StatusBar1, QStringLiteral("btn_library"), kLibraryCaption);
    btn_library->setEnabled(m_library != nullptr);
    connect(btn_library, &QPushButton::clicked, this, &TForm1::OpenLibrary);
    // The shortcut works even while the button is disabled; OpenLibrary itself returns when there
    // is no library path.
    auto *openLibrary = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(openLibrary, &QShortcut::activated, this, &TForm1::OpenLibrary);
    // Needs m_libraryBusy, which the writer's signal is connected to, so it must stay after the
    // labels are made.
    ConnectLibrary();

    QWidget *frame = GroupBox1;
    lbledt_key = LabelledEdit(frame, QStringLiteral("lbledt_key"),
                              QStringLiteral("请输入查询关键字："), {128, 29, 257, 20}, 108, {});
    lbledt_depth = LabelledEdit(frame, QStringLiteral("lbledt_depth"), QStringLiteral("深度"),
                                {48, 68, 33, 20}, 24, QStringLiteral("1"));
    lbledt_time = LabelledEdit(frame, QStringLiteral("lbledt_time"), QStringLiteral("间隔"),
                               {128, 68, 33, 20}, 24, QStringLiteral("0"));
    ckb_baidu = CheckBox(frame, QStringLiteral("ckb_baidu"), QStringLiteral("百度"), 168, 49, true);
    ckb_sogou =
        CheckBox(frame, QStringLiteral("ckb_sogou"), QStringLiteral("搜狗"), 224, 49, false);
    // ControlsOf indexes this array with IndexOf, so each row must stand at its engine's index. It
    // has to be filled before the loop below connects the lists through ControlsOf.
    m_engines = {{{ckb_baidu, ListBox1, ProgressBar1}, {ckb_sogou, ListBox2, ProgressBar2}}};
    ckb_lost = CheckBox(frame, QStringLiteral("ckb_lost"), QStringLiteral("自动过滤低指数"), 280,
                        105, true);
    Button1 = Button(frame, QStringLiteral("Button1"), QStringLiteral("开始"), 400, 24);
    Button4 = Button(frame, QStringLiteral("Button4"), QStringLiteral("关于"), 480, 24);
    Button2 = Button(frame, QStringLiteral("Button2"), QStringLiteral("停止"), 560, 24);
    Button3 = Button(frame, QStringLiteral("Button3"), QStringLiteral("保存"), 400, 64);
    btn_help = Button(frame, QStringLiteral("btn_help"), QStringLiteral("帮助"), 480, 64);
    btn_exit = Button(frame, QStringLiteral("btn_exit"), QStringLiteral("退出"), 560, 64);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(btn_help, &QPushButton::clicked, this, &TForm1::btn_helpClick);
    connect(btn_exit, &QPushButton::clicked, this, &TForm1::btn_exitClick);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm1::ListBox1DblClick);
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, &TForm1::ListBox2DblClick);
    for (const EngineEntry &entry : AllEngines()) {
        connect(ControlsOf(entry.engine).list, &ResultList::ExportRequested, this,
                [this, engine = entry.engine] { ExportCsv(engine); });
    }
    lbledt_key->installEventFilter(this);
    // textEdited comes from the user's typing and not from setText, so TakeKeyword can fill the
    // box without losing the bytes it has just stored.
    connect(lbledt_key, &QLineEdit::textEdited, this, [this] { m_takenKeyword.reset(); });

    // textChanged, unlike textEdited, also reports text set by the program, so a keyword taken
    // from a list is published too. The engine boxes are not connected, as the published settings
    // do not hold the choice of engines; Start reads it.
    for (QLineEdit *edit : {lbledt_key, lbledt_depth, lbledt_time})
        connect(edit, &QLineEdit::textChanged, this, &TForm1::PublishSettings);
    connect(ckb_lost, &QCheckBox::toggled, this, &TForm1::PublishSettings);
    // The filter catches the button's EnabledChange, so every setEnabled that changes Stop
    // publishes the stop request without its caller having to do so.
    Button2->installEventFilter(this);
}

void TForm1::SetTabOrder()
{
    GroupBox1->setFocusPolicy(Qt::NoFocus);
    const QList<QWidget *> order = {ListBox1,    lbledt_depth, Button1,   Button2,   Button3,
                                    lbledt_time, btn_exit,     ckb_baidu, ckb_sogou, ckb_lost,
                                    lbledt_key,  Button4,      btn_help,  ListBox2};
    // setTabOrder links two widgets at a time, so the chain is built from neighbouring pairs, in
    // order from the first.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm1::FormCreate()
{
    // With no run on, Stop is disabled, and the published settings therefore say that a stop is
    // requested. BeginWorkerRun enables the button and so takes the request back.
    Button2->setEnabled(false);
    PublishSettings();
}

void TForm1::PublishSettings()
{
    m_runControl->Publish(CurrentSettings());
}

RunSettings TForm1::CurrentSettings() const
{
    // A retry runs with the settings of the run it repeats, whatever the controls now show. The
    // stop request alone is taken live, or the Stop button would have no effect on a retry.
    if (m_retrySettings) {
        RunSettings settings = *m_retrySettings;
        settings.stopRequested = StopRequested();
        return settings;
    }
    // The order is that of the fields of RunSettings. Depth and interval go out as the typed text,
    // not as numbers, and the encoded keyword is the one made by the last Start, so it does not
    // follow the box while the user types.
    return {TypedKeyword(),
            m_encodedKeyword,
            ToGbkReplacing(lbledt_depth->text()),
            ToGbkReplacing(lbledt_time->text()),
            ckb_lost->isChecked(),
            StopRequested()};
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centres the window at its first showing and leaves it where the user put it at later ones.
    // Without a screen the flag stays unset, so the next showing tries again.
    if (m_centred || !screen())
        return;
    m_centred = true;
    QRect outer = frameGeometry();
    outer.moveCenter(screen()->availableGeometry().center());
    move(outer.topLeft());
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Must come first: from here on StopRequested is true and the run control's test tells it that
    // the window is closing.
    m_closing = true;
    // A run cut off by closing gets its outcome while the writers are still open; after the loop
    // below it would be too late to hand it to the library.
    if (m_workers.Any())
        m_book.EndAs(RunOutcome::Closed);
    // A refresh in the library window writes through m_library, so it is ended before that writer
    // is closed.
    if (m_libraryWindow)
        m_libraryWindow->EndRefresh();
    // The program ends without unwinding once the window is closed: what the library has been
    // handed goes to disk first, within a second.
    const LibraryWriter::Clock::time_point deadline =
        LibraryWriter::Clock::now() + LibraryWriter::kEndWait;
    // Both writers share one deadline, so a library changed during the run does not double the
    // wait. The one the run writes to goes first.
    for (LibraryWriter *library : {m_runLibrary.get(), m_library.get()}) {
        if (library)
            library->Close(deadline);
    }
    // Hands the workers the stop request that m_closing now implies.
    PublishSettings();
    event->accept();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // The stop request is nothing but the Stop button's state.
    if (watched == Button2 && event->type() == QEvent::EnabledChange)
        PublishSettings();
    if (watched == lbledt_key) {
        if (event->type() == QEvent::KeyPress)
            lbledt_keyKeyPress(static_cast<QKeyEvent *>(event)->key());
        else if (event->type() == QEvent::MouseButtonDblClick)
            lbledt_keyDblClick();
    }
    // The events are watched and not consumed: the edit box still gets its key presses and
    // double-clicks after the handlers have run.
    return QWidget::eventFilter(watched, event);
}

void TForm1::lbledt_keyKeyPress(int key)
{
    // Like a click, so Enter does nothing while a run is on and two runs never share the lists.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Button1->click();
}

void TForm1::lbledt_keyDblClick()
{
    // Leaves m_takenKeyword as it is, since clear does not emit textEdited. KeywordBytes compares
    // the stored text with the box before it uses the bytes.
    lbledt_key->clear();
}

void TForm1::ShowWarning(const QString &text)
{
    MessageBox::Warning(this, text);
}

// Makes all its checks before it changes any state, so a refused Start leaves the lists, the
// counts and the settings of the last run alone. StartSeed relies on a refusal starting no worker.
void TForm1::Button1Click()
{
    if (lbledt_key->text().isEmpty()) {
        ShowWarning(QStringLiteral("查询关键字不能为空"));
        return;
    }
    const auto keyword = KeywordBytes();
    if (!keyword) {
        ShowWarning(kNotGbkText);
        return;
    }
    if (std::none_of(m_engines.begin(), m_engines.end(),
                     [](const EngineControls &controls) { return controls.box->isChecked(); })) {
        ShowWarning(QStringLiteral("百度或搜狗必须选择一个"));
        return;
    }
    // Encoded from the exact GBK bytes, and before StartRun, which publishes it to the workers.
    m_encodedKeyword = EncodeKeyword(*keyword);
    RunInfo run;
    run.seed = *keyword;
    EngineChoice engines{};
    for (const EngineEntry &entry : AllEngines()) {
        const bool chosen = ControlsOf(entry.engine).box->isChecked();
        // The same choice is kept in two forms: flags by engine index for the workers and the
        // status bar, and a list of engines for the run's record.
        engines[IndexOf(entry.engine)] = chosen;
        if (chosen)
            run.engines.push_back(entry.engine);
    }
    // The library keeps the settings as numbers; a text that is none is kept as 0.
    run.depth = lbledt_depth->text().toInt();
    run.interval = lbledt_time->text().toInt();
    run.lowIndexFilter = ckb_lost->isChecked();
    run.mode = RunMode::Window;
    // Otherwise CurrentSettings would go on answering with a retry's settings in place of the
    // controls'.
    m_retrySettings.reset();
    StartRun(run, engines, nullptr);
}

void TForm1::StartRetry(const FailedRun &failed)
{
    // A run without an id never counts as the one shown, so its retry starts with empty lists.
    StartRetry(failed, failed.run && failed.run == m_book.Failed().run);
}

void TForm1::StartRetry(const FailedRun &failed, bool ofTheRunShown)
{
    if (m_workers.Any() || failed.plan.Empty())
        return;
    // Set before StartRun, because the settings published there must already be the retry's.
    m_retrySettings = failed.plan.Settings();
    StartRun(failed.RetryInfo(RunMode::Window), failed.plan.Engines(), &failed.plan, ofTheRunShown);
}

bool TForm1::ContinueShownRun(const RetryPlan &retry)
{
    // Works on a copy so that the change is all or nothing: if the first engine accepts its part
    // of the retry and the second refuses, m_shownRuns is still as it was and StartRun can begin
    // afresh.
    std::array<ShownRun, kEngineCount> shown = m_shownRuns;
    for (std::size_t i = 0; i < kEngineCount; ++i) {
        if (!shown[i].BeginRetry(retry.failed[i]))
            return false;
    }
    m_shownRuns = std::move(shown);
    return true;
}

// Checks in order of what the user can act on: a run in progress, then a problem with reading the
// failed run, then nothing to retry. The main window is raised only once the retry has been passed
// on.
void TForm1::RetryRun(const std::optional<FailedRun> &failed, const std::optional<QString> &problem)
{
    if (m_workers.Any())
        return ShowWarning(kRetryWhileRunningText);
    if (problem)
        return ShowWarning(*problem);
    if (!failed || failed->plan.Empty())
        return ShowWarning(kNothingToRetryText);
    StartRetry(*failed);
    raise();
}

void TForm1::StartRun(const RunInfo &run, const EngineChoice &engines, const RetryPlan *retry,
                      bool ofTheRunShown)
{
    // The lists are kept just for a retry of the run shown that ContinueShownRun accepts. In every
    // other case all engines' lists are emptied, also those of engines not chosen, so that no
    // lines of an earlier run stay beside the new ones.
    if (!retry || !ofTheRunShown || !ContinueShownRun(*retry)) {
        for (const EngineEntry &entry : AllEngines()) {
            ControlsOf(entry.engine).list->clear();
            m_shownRuns[IndexOf(entry.engine)].BeginRun();
        }
    }
    // Cleared before the workers start, as BeginWorkerRun decides by it whether Stop may be
    // enabled.
    m_stopPressed = false;
    m_runEngines = engines;
    // The workers read this published copy, so it must be in place before m_workers.Start. Stop is
    // still disabled here; its enabling in BeginWorkerRun publishes once more.
    PublishSettings();
    // Into the library chosen last, which may have changed since the last run.
    m_book = RunBook(m_library.get());
    // Remembered so that the retry button can tell whether the library was changed after this run
    // began.
    m_bookLibrary = m_libraryPath;
    m_book.Begin(run);
    m_runSeed = FromGbk(run.seed);
    m_workers.Start(m_runEngines, m_runControl, m_sites, false, retry);
    btn_retry->hide();
    // Called directly, not scheduled, so the counts of the previous run give way at once and the
    // labels match the engines now chosen.
    UpdateStatus();
    // The workers disable Start themselves; doing it now closes the gap before they get to it.
    Button1->setEnabled(false);
}

bool TForm1::StartSeed(const std::string &gbk)
{
    if (m_workers.Any())
        return false;
    // Stores the bytes themselves, so a seed that does not decode cleanly from GBK still reaches
    // Start unchanged.
    TakeKeyword(gbk);
    Button1Click();
    // Button1Click returns nothing and reports a refusal by a warning, so whether workers are
    // running now is what tells the caller that the seed was started.
    return m_workers.Any();
}

void TForm1::LockRunSettings(bool locked)
{
    // A disabled control keeps its value, so Start and CurrentSettings still read the locked
    // settings.
    for (QWidget *control : std::initializer_list<QWidget *>{lbledt_key, lbledt_depth, lbledt_time,
                                                             ckb_baidu, ckb_sogou, ckb_lost})
        control->setEnabled(!locked);
}

void TForm1::OpenSeedList()
{
    if (!m_seedList)
        m_seedList = new SeedListDialog(this);
    m_seedList->show();
    m_seedList->raise();
    m_seedList->activateWindow();
}

void TForm1::OpenSeedFiles(const QStringList &paths)
{
    // Also creates the dialog if there is none, so m_seedList can be used right after it.
    OpenSeedList();
    m_seedList->OpenFiles(paths);
}

void TForm1::Button2Click()
{
    // Set before the button is disabled, which publishes the stop request at once. The flag is
    // needed besides the button's state because Stop is also disabled when no run is on; it tells
    // EndRecordedRun that the user stopped this run.
    m_stopPressed = true;
    Button2->setEnabled(false);
}

void TForm1::Button3Click()
{
    // Refuses when every list is empty as well as during a run. One list with lines is enough to
    // go on, and then a file is written for each engine, including one whose list is empty.
    if (std::all_of(m_engines.begin(), m_engines.end(),
                    [](const EngineControls &controls) { return controls.list->count() == 0; }) ||
        !Button1->isEnabled()) {
        ShowWarning(kWaitForTheRunText);
        return;
    }
    std::vector<FileToWrite> files;
    for (const EngineEntry &entry : AllEngines()) {
        files.push_back({QString::fromLatin1(entry.resultFile),
                         LinesFileBytes(ControlsOf(entry.engine).list->Lines())});
    }
    QString failed;
    QString reason;
    if (!ReplaceFiles(files, failed, reason)) {
        ShowSaveError(failed, reason);
        return;
    }
    QStringList written;
    for (const FileToWrite &file : files)
        written << file.path;
    ShowSavedTo(written);
    MessageBox::Information(this, QStringLiteral("查询结果已保存在baidu和sogou的result.txt中"));
}

void TForm1::ShowSavedTo(const QStringList &paths)
{
    // In place of the engines' lines for a while, shortened in the middle where the paths are
    // longer than they are wide; meanwhile the bar's tooltip has it whole.
    const QString text = SavedToText(paths);
    // The room runs from the left edge of the first engine's label to the right edge of the last
    // one's. If that gives no positive width, the text is shown unshortened.
    const int room =
        m_statusLabels.back()->geometry().right() - m_statusLabels.front()->geometry().left();
    // The order matters: showing the message emits messageChanged, which may clear the tooltip
    // through the connection of an earlier notice. So the tooltip is set after it, and the new
    // one-time connection is made last, to wait for the end of this message.
    StatusBar1->showMessage(
        room > 0 ? StatusBar1->fontMetrics().elidedText(text, Qt::ElideMiddle, room) : text,
        kSavedNoticeMs);
    StatusBar1->setToolTip(text);
    connect(
        StatusBar1, &QStatusBar::messageChanged, this, [this] { StatusBar1->setToolTip({}); },
        Qt::SingleShotConnection);
}

void TForm1::ShowSaveError(const QString &file, const QString &reason)
{
    MessageBox::Critical(this, QStringLiteral("无法保存文件 %1：%2").arg(file, reason));
}

void TForm1::ExportCsv(Engine engine)
{
    if (!Button1->isEnabled()) {
        ShowWarning(kWaitForTheRunText);
        return;
    }
    const QString proposed = QString::fromLatin1(EntryOf(engine).csvFile);
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出CSV"),
                                                      QDir::current().filePath(proposed),
                                                      QStringLiteral("CSV (*.csv)"));
    // The dialog returns an empty path when the user cancels.
    if (path.isEmpty())
        return;
    QString reason;
    if (!ReplaceFile(path, ResultCsv(RecordsOf(engine)), reason))
        ShowSaveError(QDir::toNativeSeparators(path), reason);
    else
        ShowSavedTo({path});
}

void TForm1::Button4Click()
{
    Tfrm_about dialog(this);
    dialog.exec();
}

void TForm1::btn_helpClick()
{
    Tfrm_help dialog(this);
    dialog.exec();
}

void TForm1::btn_exitClick()
{
    // Goes through closeEvent, so leaving by this button ends the run and the library as closing
    // the window does.
    close();
}

void TForm1::ListBox1DblClick()
{
    TakeKeywordOf(ListBox1);
}

void TForm1::ListBox2DblClick()
{
    TakeKeywordOf(ListBox2);
}

void TForm1::TakeKeywordOf(ResultList *list)
{
    const int row = list->currentRow();
    // A list can have a current row that is not selected, and has row -1 when there is no current
    // one; neither is taken as a choice.
    if (row < 0 || !list->item(row)->isSelected())
        return;
    const auto record = list->Record(row);
    // Lines added without a record, such as the error line, have no keyword to take.
    if (!record || !record->IsResult())
        return;
    TakeKeyword(KeywordForBox(*record));
}

void TForm1::TakeKeyword(std::string bytes)
{
    // Braced initialisers are evaluated from left to right, so the bytes are decoded before they
    // are moved away.
    TakenKeyword taken{FromGbk(bytes), std::move(bytes)};
    // Stored before setText, whose textChanged publishes the settings and so reads the keyword
    // back through KeywordBytes.
    m_takenKeyword = taken;
    lbledt_key->setText(taken.shown);
}

std::optional<std::string> TForm1::KeywordBytes() const
{
    // The stored bytes count only while the box still shows their text; once it differs, the text
    // itself is converted.
    if (m_takenKeyword && m_takenKeyword->shown == lbledt_key->text())
        return m_takenKeyword->bytes;
    return ToGbk(lbledt_key->text());
}

const TForm1::EngineControls &TForm1::ControlsOf(Engine engine) const
{
    return m_engines[IndexOf(engine)];
}

void TForm1::AddResultLine(Engine engine, const std::string &line,
                           std::optional<ResultRecord> record)
{
    // Done before the line is placed, so the record is counted and kept even when the line is then
    // dropped. The record is moved into the list last, after both other uses.
    if (record)
        KeepRecord(engine, *record);
    const ShownRun::Place place = m_shownRuns[IndexOf(engine)].PlaceLine(line, record);
    ResultList *list = ControlsOf(engine).list;
    switch (place.kind) {
    case ShownRun::Place::Kind::Insert:
        list->InsertLine(place.row, line, std::move(record));
        break;
    case ShownRun::Place::Kind::Replace:
        list->ReplaceLine(place.row, line, std::move(record));
        break;
    case ShownRun::Place::Kind::Drop:
        break;
    }
}

void TForm1::ScrollToLastLine(Engine engine)
{
    ControlsOf(engine).list->ScrollToLastLine();
}

void TForm1::BeginWorkerRun(Engine engine)
{
    Button1->setEnabled(false);
    // A stop asked before this worker began stays asked.
    Button2->setEnabled(!m_stopPressed);
    StepProgressBar *bar = ControlsOf(engine).bar;
    // The range is set before the value. With a step of 1, each StepProgress is one unit of the
    // engine's barMaximum, and setting 0 takes back the full bar that the last run left.
    bar->setMaximum(EntryOf(engine).barMaximum);
    bar->setMinimum(0);
    bar->SetStep(1);
    bar->setValue(0);
}

void TForm1::StepProgress(Engine engine)
{
    ControlsOf(engine).bar->StepIt();
}

void TForm1::FillProgress(Engine engine)
{
    ControlsOf(engine).bar->Fill();
}

bool TForm1::StopRequested() const
{
    return !Button2->isEnabled() || m_closing;
}

void TForm1::AddRecord(Engine engine, ResultRecord record)
{
    // For a record that gets no line in the list: it still counts in the status bar and appears in
    // the CSV export.
    KeepRecord(engine, record);
}

void TForm1::KeepRecord(Engine engine, const ResultRecord &record)
{
    // The book holds the run begun last, which for a retry is the retry alone; the shown run also
    // holds what the lists kept from the run being retried.
    m_book.Add(engine, record);
    m_shownRuns[IndexOf(engine)].KeepRecord(record);
    ScheduleStatusUpdate();
}

RunOutcome TForm1::EndRecordedRun()
{
    return m_book.End(m_stopPressed);
}

void TForm1::ShowLibraryProblem(const QString &problem)
{
    // An empty problem clears both the label and its tooltip, which is how UseLibrary removes the
    // old library's message.
    m_libraryProblem->setText(
        m_libraryProblem->fontMetrics().elidedText(problem, Qt::ElideMiddle, kLibraryProblemWidth));
    m_libraryProblem->setToolTip(problem);
}

void TForm1::ConnectLibrary()
{
    if (!m_library)
        return;
    connect(m_library.get(), &LibraryWriter::BusyChanged, m_libraryBusy, &QLabel::setVisible);
    connect(m_library.get(), &LibraryWriter::ProblemFound, this, &TForm1::ShowLibraryProblem);
}

void TForm1::UseLibrary(const QString &library)
{
    if (!m_library || library == m_libraryPath)
        return;
    // The window on the old library goes first: a re-check in it writes through the old writer.
    const bool reopen = m_libraryWindow;
    if (m_libraryWindow) {
        m_libraryWindow->EndRefresh();
        m_libraryWindow->close();
        // Closing deletes the window later, not at once, so the pointer is cleared by hand;
        // otherwise OpenLibrary would take the closing window for an open one.
        m_libraryWindow = nullptr;
    }
    m_libraryPath = library;
    std::unique_ptr<LibraryWriter> former =
        std::exchange(m_library, std::make_unique<LibraryWriter>(library));
    // What the status bar says is about the library chosen now.
    former->disconnect(this);
    former->disconnect(m_libraryBusy);
    ShowLibraryProblem({});
    m_libraryBusy->hide();
    ConnectLibrary();
    // Just the first writer replaced during a run is kept, as the run's records go there. If the
    // library changes from A to B to C in one run, A stays open until the run ends, and B, which
    // got none of its records, is closed here.
    if (m_workers.Any() && !m_runLibrary)
        m_runLibrary = std::move(former);
    else
        former->Close(LibraryWriter::Clock::now() + LibraryWriter::kEndWait);
    if (reopen)
        OpenLibrary();
}

void TForm1::OpenLibrary()
{
    if (m_libraryPath.isEmpty())
        return;
    if (!m_libraryWindow) {
        m_libraryWindow = new LibraryWindow(m_libraryPath, this);
        // Makes it a window of its own although it has this form as its parent.
        m_libraryWindow->setWindowFlag(Qt::Window);
        m_libraryWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_libraryWindow->Follow(m_library.get());
        // The interval is passed as a function, so it is read when asked for and not fixed at the
        // time the window opens.
        m_libraryWindow->EnableRefresh(m_library.get(), m_sites,
                                       [this] { return CurrentSettings().interval; });
        // As a double-click in a result list does, and the keyword's box comes to the front.
        connect(m_libraryWindow, &LibraryWindow::KeywordChosen, this,
                [this](const QByteArray &gbk) {
                    TakeKeyword(Percent20AsSpaces(gbk.toStdString()));
                    raise();
                    activateWindow();
                });
        connect(m_libraryWindow, &LibraryWindow::RetryRequested, this, &TForm1::RetryRun);
        connect(m_libraryWindow, &LibraryWindow::LibraryChosen, this, &TForm1::UseLibrary);
    }
    m_libraryWindow->show();
    m_libraryWindow->raise();
    m_libraryWindow->activateWindow();
}

void TForm1::CountRequest(Engine engine)
{
    m_book.CountRequest(engine);
    ScheduleStatusUpdate();
}

void TForm1::NoteRefusal(Engine engine, FailureCause cause)
{
    m_book.NoteRefusal(engine, cause);
    ScheduleStatusUpdate();
}

void TForm1::NotePageFailure(Engine engine, ResultRecord record)
{
    m_shownRuns[IndexOf(engine)].NotePageFailure(record);
    m_book.NotePageFailure(engine, record);
    ScheduleStatusUpdate();
}

void TForm1::ScheduleStatusUpdate()
{
    // Reports that arrive in a burst share one update: if 50 records come in before the event loop
    // gets to the timer, the labels are rebuilt once.
    if (m_statusDue)
        return;
    m_statusDue = true;
    QTimer::singleShot(0, this, &TForm1::UpdateStatus);
}

void TForm1::UpdateStatus()
{
    // Cleared before the work, so that a change from here on can schedule the next update.
    m_statusDue = false;
    for (const EngineEntry &entry : AllEngines()) {
        FittingLabel *label = m_statusLabels[IndexOf(entry.engine)];
        // An engine that took no part in the run gives its share of the bar to the others.
        if (!m_runEngines[IndexOf(entry.engine)]) {
            label->hide();
            continue;
        }
        const EngineTally &tally = m_book.Tally().Of(entry.engine);
        // Each line in the words that fit the engine's share of the bar.
        std::vector<QStringList> lines{TallyCountsForms(entry.engine, tally)};
        // The second line is added only when there is something to report, so a run without
        // trouble shows the counts alone.
        if (QStringList notice = TallyNoticeForms(entry.engine, tally); !notice.isEmpty())
            lines.push_back(std::move(notice));
        label->SetLines(std::move(lines));
        // The lines whole, the notice with the host and how a site refused, over the failures by
        // kind.
        QStringList tip{TallyCounts(entry.engine, tally), TallyNotice(entry.engine, tally),
                        TallyFailures(tally)};
        // Parts with nothing to say are empty strings; removing them avoids blank lines in the
        // tooltip.
        tip.removeAll(QString());
        label->setToolTip(tip.join(QLatin1Char('\n')));
        label->show();
    }
}

void TForm1::ReportRunError(Engine engine, std::optional<FailureCause> cause)
{
    m_book.Fail(engine, std::move(cause));
    ScheduleStatusUpdate();
    // Adds the line without a record, so it is not counted as a result and a double-click on it
    // takes no keyword.
    AddResultLine(engine, kErrorLine);
    FillProgress(engine);
}

void TForm1::FinishRunIfLast(Engine engine)
{
    // Called as each worker finishes; until the last one has, the run goes on and the buttons stay
    // as they are.
    if (!m_workers.FinishOne())
        return;
    // Ends the book before the run's library is closed below, so that the end of the run can still
    // be written there.
    const RunOutcome outcome = EndRecordedRun();
    // A library chosen during the run is the one from now on: the run's own has its last records.
    if (m_runLibrary) {
        m_runLibrary->Close(LibraryWriter::Clock::now() + LibraryWriter::kEndWait);
        m_runLibrary.reset();
    }
    // Dropped before publishing, so that the settings come from the controls again.
    m_retrySettings.reset();
    PublishSettings();
    btn_retry->setVisible(m_book.HasFailures());
    Button1->setEnabled(true);
    Button2->setEnabled(false);
    FillProgress(engine);
    // Emitted after Start and Stop are back in their idle state, because a receiver may start the
    // next run at once. If the buttons were set after the signal, they would undo what StartRun
    // had done for that run.
    Q_EMIT RunEnded(outcome);
    // A seed list's runs are told of once, when the list ends.
    if (!m_seedList || !m_seedList->IsRunning()) {
        QStringList lines{OutcomeText(outcome)};
        for (const EngineEntry &entry : AllEngines()) {
            if (m_runEngines[IndexOf(entry.engine)])
                lines << TallyCounts(entry.engine, m_book.Tally().Of(entry.engine));
        }
        NoticeEnd(this, kRunEndedTitle.arg(m_runSeed), lines.join(QLatin1Char('\n')));
    }
}

std::string TForm1::TypedKeyword() const
{
    // Exact bytes where there are some, else the text with replacements. Start refuses a keyword
    // outside GBK, but the settings are published at every keystroke and need a value for such
    // text too.
    if (auto bytes = KeywordBytes())
        return *std::move(bytes);
    return ToGbkReplacing(lbledt_key->text());
}
