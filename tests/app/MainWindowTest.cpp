/*
 * Tests the main window through its own controls while fake search sites on a loopback server
 * stand in for the real ones. A test first scripts the sites, then fills in the boxes and clicks
 * Start, because a run asks the sites from the moment it starts. Start is disabled for the length
 * of a run, so waiting for it to come back is how the tests notice the end. After that they read
 * the lists, bars, status bar, saved files or library. The window, server and sites are built anew
 * around each test and depend on one another in that order.
 */
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#ifdef Q_OS_UNIX
#include "TestSettings.h"
#include "app/FileSizeLimit.h"
#endif

#include "app/LibraryWindow.h"
#include "app/SeedListDialog.h"
#include "app/WindowFixture.h"
#include "crawl/Engines.h"
#include "crawl/GbkText.h"
#include "crawl/TallyText.h"
#include "library/FailedRuns.h"
#include "library/LibraryView.h"
#include "support/ChildProcess.h"
#include "web/TextOperations.h"

namespace {

// A run that ends normally puts a line with this prefix last; a stopped or failed one does not.
// The time after it varies, so tests match the prefix alone.
const QString kEndTimePrefix = QStringLiteral("结束时间：");
// Stands in an engine's list where the end time would be when its run fails.
const QString kErrorLine = QStringLiteral("出现错误");

QStringList Texts(const ResultList *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Picks the result lines by their leading " >". A level adds one more '>', so " > a - 1000 - 1057"
// is level 1 and " >> a1 - 1000 - 1057" level 2. The waiting line, the times and the seed's " @ "
// line are left out.
QStringList ResultTexts(const ResultList *list)
{
    QStringList results;
    for (const QString &text : Texts(list)) {
        if (text.startsWith(QStringLiteral(" >")))
            results << text;
    }
    return results;
}

// The lines with their times left out, which differ from run to run.
QStringList WithoutTimes(QStringList texts)
{
    // The list came in by value, so the caller's copy keeps its times. A time line is cut down to
    // its prefix rather than removed, which keeps the number and order of lines comparable.
    for (QString &text : texts) {
        for (const QString &prefix : {QStringLiteral("开始时间："), kEndTimePrefix}) {
            if (text.startsWith(prefix))
                text = prefix;
        }
    }
    return texts;
}

bool EndsWithEndTime(const ResultList *list)
{
    // The count is checked first because an empty list has no last item to read.
    return list->count() > 0 && list->item(list->count() - 1)->text().startsWith(kEndTimePrefix);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives a marker rather than empty bytes, so a test that expects
    // an empty file fails when the file is not there at all.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The records as the CSV export writes their data: level, keyword, values, status.
QStringList RecordTexts(const std::vector<ResultRecord> &records)
{
    QStringList texts;
    for (const ResultRecord &record : records) {
        // A record without a page count shows -1, which keeps it apart from a page count of 0.
        texts << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(record.level)
                     .arg(FromGbk(record.keyword))
                     .arg(record.indexValue)
                     .arg(record.pageCount.value_or(-1))
                     .arg(int(record.status));
    }
    return texts;
}

QStringList SavedLines(const QString &path)
{
    // Save ends each line with CRLF, so the split leaves an empty piece after the last one:
    // "a\r\nb\r\n" gives "a", "b" and "". That piece is dropped, and an empty file comes out as an
    // empty list.
    QStringList lines = FromGbk(ReadAll(path).toStdString()).split(QStringLiteral("\r\n"));
    if (lines.value(lines.size() - 1).isEmpty())
        lines.removeLast();
    return lines;
}

// Makes the working directory a fresh temporary one for the life of the object.
class WorkingDirectory
{
public:
    WorkingDirectory()
        : m_previous(QDir::currentPath())
    {
        // Save puts its files in the current directory, so a test that saves needs one of these
        // objects first, or the result files land wherever the tests were started.
        QDir::setCurrent(m_dir.path());
    }
    // This body runs before the members are destroyed, so the process has left the temporary
    // directory by the time QTemporaryDir removes it.
    ~WorkingDirectory() { QDir::setCurrent(m_previous); }

    QString File(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

}  // namespace

// Qt Test calls init() and cleanup() around each test function and also around each row of its
// data, so a row starts with a fresh window and unscripted sites.
class MainWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settings;

private Q_SLOTS:
    // Runs once, ahead of the first init(), so that the settings folder is set before a window is
    // built.
    void initTestCase() { KeepSettingsIn(m_settings.path()); }

    void init()
    {
        // The order matters: the server answers through the handler of the sites, and the window
        // is given the address of the running server.
        m_sites = std::make_unique<FakeSearchSites>();
        m_server = std::make_unique<LoopbackServer>(m_sites->Handler());
        m_window = std::make_unique<WindowUnderTest>(SitesAt(*m_server));
        m_window->form->show();
    }

    void cleanup()
    {
        // Let a run that a test left behind end before its server goes away.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 20000);
        // Taken down in the reverse of init(): the window that sends requests goes first, then the
        // server, then the sites whose handler the server was using.
        m_window.reset();
        m_server.reset();
        m_sites.reset();
    }

    void startUpState()
    {
        TForm1 *form = m_window->form.get();
        QCOMPARE(
            form->windowTitle(),
            QStringLiteral("Vornix 1.0 - 百度相关查询 搜狗相关查询 百度指数查询 百度收录量查询"));
        // The status bar under the lists adds its own height; every other control keeps its place.
        QCOMPARE(form->size(), QSize(688, 486));
        // Equal minimum and maximum sizes mean that the window cannot be resized, which fits the
        // missing maximize button checked next.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(m_window->Start()->isEnabled());
        QVERIFY(!m_window->Stop()->isEnabled());
        QCOMPARE(m_window->Keyword()->text(), QString());
        QCOMPARE(m_window->Depth()->text(), QStringLiteral("1"));
        QCOMPARE(m_window->Interval()->text(), QStringLiteral("0"));
        // These defaults carry over into the other tests: one that sets just a keyword gets a
        // Baidu run of depth 1 with the low-index filter on.
        QVERIFY(m_window->Baidu()->isChecked());
        QVERIFY(!m_window->Sogou()->isChecked());
        QVERIFY(m_window->Filter()->isChecked());
        QCOMPARE(m_window->BaiduList()->count(), 0);
        QCOMPARE(m_window->SogouList()->count(), 0);
        for (StepProgressBar *bar : {m_window->BaiduBar(), m_window->SogouBar()}) {
            QCOMPARE(bar->value(), 0);
            QCOMPARE(bar->maximum(), 100);
            QCOMPARE(bar->Step(), 10);
        }
        QCOMPARE(form->font().pixelSize(), 12);
    }

    void controlGeometry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // The row's name doubles as the object name that controlGeometry() looks up, so renaming a
        // control in the window means renaming its row here.
        const auto row = [](const char *name, QRect geometry, const QString &text) {
            QTest::newRow(name) << QString::fromLatin1(name) << geometry << text;
        };
        row("GroupBox1", {24, 16, 641, 105}, {});
        row("ListBox1", {24, 136, 305, 265}, {});
        row("ListBox2", {344, 136, 321, 265}, {});
        row("ProgressBar1", {24, 416, 305, 17}, {});
        row("ProgressBar2", {344, 416, 321, 17}, {});
        row("lbledt_key", {128, 29, 257, 20}, {});
        // The three edit labels end 8 pixels to the left of their boxes: here 12 + 108 = 120
        // against the box at 128, for the depth 16 + 24 = 40 against 48, for the interval 96 + 24
        // = 120 against 128.
        row("lbledt_key_label", {12, 33, 108, 12}, QStringLiteral("请输入查询关键字："));
        row("lbledt_depth", {48, 68, 33, 20}, QStringLiteral("1"));
        row("lbledt_depth_label", {16, 72, 24, 12}, QStringLiteral("深度"));
        row("lbledt_time", {128, 68, 33, 20}, QStringLiteral("0"));
        row("lbledt_time_label", {96, 72, 24, 12}, QStringLiteral("间隔"));
        row("ckb_baidu", {168, 72, 49, 17}, QStringLiteral("百度"));
        row("ckb_sogou", {224, 72, 49, 17}, QStringLiteral("搜狗"));
        row("ckb_lost", {280, 72, 105, 17}, QStringLiteral("自动过滤低指数"));
        row("Button1", {400, 24, 65, 25}, QStringLiteral("开始"));
        row("Button4", {480, 24, 65, 25}, QStringLiteral("关于"));
        row("Button2", {560, 24, 65, 25}, QStringLiteral("停止"));
        row("Button3", {400, 64, 65, 25}, QStringLiteral("保存"));
        row("btn_help", {480, 64, 65, 25}, QStringLiteral("帮助"));
        row("btn_exit", {560, 64, 65, 25}, QStringLiteral("退出"));
        // The bar closes the window off at the bottom: 446 + 40 = 486, the height that
        // startUpState() expects.
        row("StatusBar1", {0, 446, 688, 40}, QString());
    }

    void controlGeometry()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        auto *widget = m_window->form->findChild<QWidget *>(name);
        QVERIFY(widget);
        // Geometry is relative to the parent widget, so moving a control into another container
        // changes these numbers even if it stays put on the screen.
        QCOMPARE(widget->geometry(), geometry);
        // Rows with an empty text skip this comparison, as the lists and bars have no text to
        // check. The keyword box is among them; startUpState() checks that it is empty.
        if (!text.isEmpty())
            QCOMPARE(widget->property(widget->inherits("QLineEdit") ? "text" : "text").toString(),
                     text);
    }

    void tabOrderFollowsTheFrame()
    {
        // The walk below starts at the Baidu list, so the expected order starts there too,
        // although the focus chain is a ring without a first widget.
        const QStringList expected = {QStringLiteral("ListBox1"),   QStringLiteral("lbledt_depth"),
                                      QStringLiteral("Button1"),    QStringLiteral("Button2"),
                                      QStringLiteral("Button3"),    QStringLiteral("lbledt_time"),
                                      QStringLiteral("btn_exit"),   QStringLiteral("ckb_baidu"),
                                      QStringLiteral("ckb_sogou"),  QStringLiteral("ckb_lost"),
                                      QStringLiteral("lbledt_key"), QStringLiteral("Button4"),
                                      QStringLiteral("btn_help"),   QStringLiteral("ListBox2")};
        QStringList order;
        QWidget *widget = m_window->BaiduList();
        // The chain also holds widgets that Tab does not stop at, so it takes more than 14 steps
        // to collect 14 names. The limit of 100 ends the walk if too few widgets take Tab focus.
        // Stop is collected although it is disabled at this point, since the focus policy alone is
        // tested.
        for (int i = 0; i < 100 && order.size() < expected.size(); ++i) {
            if (widget->focusPolicy() & Qt::TabFocus)
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        }
        QCOMPARE(order, expected);
    }

    void startRefusals_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("baidu");
        QTest::addColumn<bool>("sogou");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << true << false
                               << QStringLiteral("查询关键字不能为空");
        // With both faults present the keyword is the one reported, which fixes the order of the
        // two checks.
        QTest::newRow("empty, no engine")
            << QString() << false << false << QStringLiteral("查询关键字不能为空");
        QTest::newRow("no engine")
            << QStringLiteral("kw") << false << false << QStringLiteral("百度或搜狗必须选择一个");
        // The character lies outside GBK. Both engines are ticked so that nothing but the encoding
        // can be the reason for the refusal.
        QTest::newRow("not GBK") << QStringLiteral("kw\U0001F600") << true << true
                                 << QStringLiteral("查询关键字含有无法用GBK表示的字符");
    }

    void startRefusals()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, baidu);
        QFETCH(bool, sogou);
        QFETCH(QString, message);
        // A run that starts empties the list, so this line still being there afterwards shows that
        // the refusal came before anything was touched.
        m_window->form->AddResultLine(Engine::Baidu, "kept");
        m_window->Keyword()->setText(keyword);
        m_window->Baidu()->setChecked(baidu);
        m_window->Sogou()->setChecked(sogou);

        SeenBox box;
        // Has to be armed before the click: the message box is modal, and click() does not return
        // until something closes it.
        CloseNextMessageBox(box);
        m_window->Start()->click();

        QVERIFY(box.seen);
        QCOMPARE(box.text, message);
        QCOMPARE(box.caption, QStringLiteral("提示："));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.owner, m_window->form.get());
        QCOMPARE(Texts(m_window->BaiduList()), QStringList{QStringLiteral("kept")});
        QVERIFY(m_window->Start()->isEnabled());
    }

    void enterInTheKeywordBoxStartsLikeAClick()
    {
        // The empty keyword makes Start answer with its refusal box, which is enough to show that
        // Enter reached the same code without a run being needed.
        SeenBox box;
        CloseNextMessageBox(box);
        QTest::keyClick(m_window->Keyword(), Qt::Key_Return);
        QVERIFY(box.seen);
        QCOMPARE(box.text, QStringLiteral("查询关键字不能为空"));
    }

    void doubleClickInTheKeywordBoxEmptiesIt()
    {
        m_window->Keyword()->setText(QStringLiteral("手机"));
        // A plain QLineEdit would select the word under the mouse here; this box empties itself
        // instead.
        QTest::mouseDClick(m_window->Keyword(), Qt::LeftButton);
        QCOMPARE(m_window->Keyword()->text(), QString());
    }

    void baiduRunFillsTheListDepthFirst()
    {
        // The sites know a keyword by the spelling it has in a request: the GBK bytes of 手机,
        // percent-encoded.
        m_sites->SetRelated("%CA%D6%BB%FA", {"a", "b"});
        m_sites->SetRelated("a", {"a1"});
        m_window->Keyword()->setText(QStringLiteral("手机"));
        m_window->Depth()->setText(QStringLiteral("2"));
        m_window->Start()->click();
        // Start goes off within the click itself. The wait on the next line relies on that;
        // otherwise it could succeed before the run had begun.
        QVERIFY(!m_window->Start()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);

        const QStringList texts = Texts(m_window->BaiduList());
        // A finished Baidu list reads: waiting line, start time, the seed's index, the results,
        // end time. Other tests count on the seed's line being at row 2.
        QCOMPARE(texts.value(0), QStringLiteral("请稍候，百度数据读取中......"));
        QVERIFY(texts.value(1).startsWith(QStringLiteral("开始时间：")));
        QCOMPARE(texts.value(2), QStringLiteral(" @ 手机的百度指数是：1000"));
        // With depth 2 the keywords below "a" come before "b". The index 1000 and page count 1057
        // are what the fake sites answer when a test sets nothing else.
        QCOMPARE(ResultTexts(m_window->BaiduList()),
                 (QStringList{QStringLiteral(" > a - 1000 - 1057"),
                              QStringLiteral(" >> a1 - 1000 - 1057"),
                              QStringLiteral(" > b - 1000 - 1057")}));
        QVERIFY(EndsWithEndTime(m_window->BaiduList()));
        QVERIFY(!m_window->Stop()->isEnabled());
        QVERIFY(m_window->BaiduBar()->IsFull());
        // The maximum is 100 in an unused window and 10 once a run has used the bar, so fullness
        // is tested with IsFull() and not against a fixed value.
        QCOMPARE(m_window->BaiduBar()->maximum(), 10);
        // An engine that was not ticked keeps its bar and list as they were.
        QCOMPARE(m_window->SogouBar()->value(), 0);
        QCOMPARE(m_window->SogouList()->count(), 0);
    }

    void statusBarSaysWhatTheRunCameTo_data()
    {
        // Names a change to the sites that the test makes before the run; an empty one leaves them
        // with the related keywords "a", "b" and "low".
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("expected");
        // The 7 requests are the seed's index and search page, an index for each of "a", "b" and
        // "low", and a page count for "a" and "b". The filtered "low" costs no page count.
        QTest::newRow("clean") << QString() << QStringLiteral("0")
                               << QStringLiteral("百度：列出 2 · 过滤 1 · 失败 0 · 请求 7");
        // One request fewer than the clean run: "b" is refused at its index, so its page count is
        // not asked for.
        QTest::newRow("blocked") << QStringLiteral("blocked") << QStringLiteral("0")
                                 << QStringLiteral("百度：列出 1 · 过滤 1 · 失败 1 · 请求 6\n"
                                                   "百度指数拒绝了请求，请加大间隔后再试");
        // Three refusals in a row, and the index site is asked nothing more: "c" is not asked.
        QTest::newRow("stopped") << QStringLiteral("stopped") << QStringLiteral("0")
                                 << QStringLiteral(
                                        "百度：列出 0 · 过滤 0 · 失败 4 · 请求 5\n"
                                        "百度指数连续拒绝，已停止向它请求，请过一段时间再试");
        // The first request already fails and ends the run, hence one request and one failure.
        QTest::newRow("unreachable")
            << QStringLiteral("unreachable") << QStringLiteral("0")
            << QStringLiteral("百度：列出 0 · 过滤 0 · 失败 1 · 请求 1\n"
                              "百度出现错误：无法连接 127.0.0.1:1：连接被拒绝");
        // The interval matters first for the related keywords. The seed's two requests still go
        // out, then the three keywords fail without a request of their own.
        QTest::newRow("interval abc")
            << QString() << QStringLiteral("abc")
            << QStringLiteral(
                   "百度：列出 0 · 过滤 0 · 失败 3 · 请求 2\n间隔不是整数，关键字都查询失败");
    }

    void statusBarSaysWhatTheRunCameTo()
    {
        QFETCH(QString, setup);
        QFETCH(QString, interval);
        QFETCH(QString, expected);
        m_sites->SetRelated("seed", {"a", "b", "low"});
        // An index of 7 is low enough for the filter, which is on by default.
        m_sites->SetIndex("low", 7);
        if (setup == QStringLiteral("blocked"))
            m_sites->SetRedirect("/main/word.php?word=b", "https://verify.example/check");
        if (setup == QStringLiteral("stopped")) {
            // Replaces the list set above. The fourth keyword is needed to show that nothing is
            // asked after three refusals: it counts as a failure, giving 4, but adds no request to
            // the 5.
            m_sites->SetRelated("seed", {"a", "b", "low", "c"});
            for (const char *refused : {"a", "b", "low"})
                m_sites->SetRedirect(std::string("/main/word.php?word=") + refused,
                                     "https://verify.example/check");
        }
        if (setup == QStringLiteral("unreachable")) {
            Sites nowhere = SitesAt(*m_server);
            nowhere.baiduHost = nowhere.indexHost = nowhere.sogouHost = "127.0.0.1:1";
            // The addresses are handed over when a window is built, so the one from init() has to
            // be replaced to point elsewhere.
            m_window = std::make_unique<WindowUnderTest>(nowhere);
            m_window->form->show();
        }
        m_window->Keyword()->setText(QStringLiteral("seed"));
        m_window->Interval()->setText(interval);
        m_window->Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
        const QString host = QString::fromStdString(m_server->HostPort());
        // Polled rather than read once, so the test does not depend on the label being filled in
        // before Start comes back.
        QTRY_COMPARE(m_window->Control<QLabel>("StatusBar1_baidu")->text(), expected);
        QVERIFY(!m_window->Control<QLabel>("StatusBar1_sogou")->isVisible());
        // The tooltip names the refusing site's host and where it led, which the bar leaves out.
        if (setup == QStringLiteral("blocked")) {
            // The tooltip has three lines: the counts, the notice with the host, and the failures
            // by kind with their number. A single arg() fills both places of %1.
            QCOMPARE(
                m_window->Control<QLabel>("StatusBar1_baidu")->toolTip(),
                QStringLiteral("百度：列出 1 · 过滤 1 · 失败 1 · 请求 6\n"
                               "百度指数（%1）拒绝了请求（跳转到验证页面），请加大间隔后再试\n"
                               "百度指数（%1）被拦截（跳转到 https://verify.example/check）：1")
                    .arg(host));
        }
    }

    // With both engines on and 重试失败 shown, each engine's two lines fit its share of the bar,
    // in shorter words where needed, cut only at a word's end; the tooltip has them whole.
    void statusLinesFitTheirShareOfTheBar()
    {
        // For each engine two of three keywords fail at their index, so both have counts and a
        // notice to show and the retry button takes its share of the bar as well.
        m_sites->SetRelated("seed", {"a", "b", "c"});
        m_sites->SetHints("seed", {"h1", "h2", "h3"});
        for (const char *keyword : {"a", "b", "h1", "h2"})
            m_sites->FailTarget(std::string("/main/word.php?word=") + keyword);
        m_window->Sogou()->setChecked(true);
        m_window->Keyword()->setText(QStringLiteral("seed"));
        m_window->Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
        QTRY_VERIFY(m_window->Control<QPushButton>("btn_retry")->isVisible());
        const auto *bar = m_window->Control<QWidget>("StatusBar1");
        for (const EngineEntry &entry : AllEngines()) {
            const auto *label = m_window->Control<QLabel>(
                qPrintable(QStringLiteral("StatusBar1_%1").arg(QLatin1String(entry.key))));
            // One line break means two lines, the counts and the notice, in the order of `forms`
            // below. The lines are indexed without a further check, so this has to hold first.
            QTRY_COMPARE(label->text().count(QLatin1Char('\n')), 1);
            const EngineTally &tally = m_window->form->Tally().Of(entry.engine);
            QVERIFY(tally.skipped == 2);
            // Each entry holds the wordings that a line may use. A line is accepted if it is one
            // of them as it stands, or a shortened copy of the last.
            const std::vector<QStringList> forms{TallyCountsForms(entry.engine, tally),
                                                 TallyNoticeForms(entry.engine, tally)};
            const QStringList lines = label->text().split(QLatin1Char('\n'));
            QVERIFY(label->geometry().right() <= bar->width());
            for (std::size_t i = 0; i < forms.size(); ++i) {
                const QString &line = lines[qsizetype(i)];
                QVERIFY2(label->fontMetrics().horizontalAdvance(line) <=
                             label->contentsRect().width(),
                         qPrintable(line));
                if (forms[i].contains(line))
                    continue;
                // None of the wordings matches, so the line must be the last one cut off, with an
                // ellipsis in place of the rest.
                QVERIFY2(line.endsWith(QChar(0x2026)), qPrintable(line));
                const QString kept = line.chopped(1);
                const QString &cut = forms[i].back();
                QVERIFY2(cut.startsWith(kept), qPrintable(line));
                // ASCII characters other than spaces form words; Chinese text may be cut between
                // any two characters. Cutting "请求 12" after the 1 would fail, as 1 and 2 are both
                // in a word, while cutting it after the space passes.
                const auto inWord = [](QChar c) { return c.unicode() < 0x80 && !c.isSpace(); };
                QVERIFY2(kept.isEmpty() ||
                             !(inWord(cut[kept.size() - 1]) && inWord(cut[kept.size()])),
                         qPrintable(line));
            }
            // The whole counts and notice, over the failures by kind.
            const QStringList tip = label->toolTip().split(QLatin1Char('\n'));
            // However much the bar had to shorten, the tooltip starts with the full counts and the
            // full notice.
            QCOMPARE(tip.value(0), TallyCounts(entry.engine, tally));
            QCOMPARE(tip.value(1), TallyNotice(entry.engine, tally));
            QVERIFY2(tip.value(1).contains(QString::fromStdString(m_server->HostPort())),
                     qPrintable(tip.value(1)));
        }
    }

    // A seed file dropped on the window, the keyword box too, opens in the seed list; the box
    // keeps its text.
    void aDroppedSeedFileOpensInTheSeedList()
    {
        QTemporaryDir dir;
        const QString seeds = dir.filePath(QStringLiteral("seeds.txt"));
        const QString table = dir.filePath(QStringLiteral("seeds.csv"));
        // The text file has four lines: two seeds, a blank and a repeat, which are the numbers
        // expected in the label below. The CSV has a quoted comma in its first column, so
        // splitting at commas alone would give the wrong seed.
        for (const auto &[path, bytes] :
             {std::pair{seeds, QByteArray("手机\n\n电脑\n手机\n")},
              std::pair{table, QByteArray("种子,备注\n\"汽车, 二手\",x\n")}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        // Sends the two events of a real drop, entering first, and reports whether both were
        // accepted. The mime data can live on the stack because sendEvent() delivers an event
        // before it returns.
        const auto drop = [](QWidget *on, const QStringList &paths) {
            QMimeData data;
            QList<QUrl> urls;
            for (const QString &path : paths)
                urls << QUrl::fromLocalFile(path);
            data.setUrls(urls);
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(on, &enter);
            QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(on, &dropped);
            return enter.isAccepted() && dropped.isAccepted();
        };
        QVERIFY(drop(m_window->Keyword(), {seeds}));
        // A line edit takes dropped text by itself; the empty box shows that the path did not end
        // up in it.
        QCOMPARE(m_window->Keyword()->text(), QString());
        auto *list = m_window->form->findChild<SeedListDialog *>();
        QVERIFY(list && list->isVisible());
        auto *edit = list->findChild<QPlainTextEdit *>(QStringLiteral("seedsEdit"));
        QCOMPARE(edit->toPlainText(), QStringLiteral("手机\n电脑"));
        QCOMPARE(list->findChild<QLabel *>(QStringLiteral("seedsRead"))->text(),
                 QStringLiteral("2 个种子，去掉重复 1 行、空行 1 行"));
        // Two files on the list's own editor: one list, the CSV's first column, repeats left out.
        QVERIFY(drop(edit->viewport(), {table, seeds}));
        // The files are read in the order they were dropped. The CSV's heading 种子 counts as a seed
        // like any other, and the comma inside the quotes survives.
        QCOMPARE(edit->toPlainText(), QStringLiteral("种子\n汽车, 二手\n手机\n电脑"));
        // A drop replaces what the editor holds: the two lines that came from the CSV are gone
        // afterwards.
        QVERIFY(drop(m_window->form.get(), {seeds}));
        QCOMPARE(edit->toPlainText(), QStringLiteral("手机\n电脑"));
        // A file that cannot be read is named, and the list stays as it was.
        SeenBox box;
        CloseNextMessageBox(box);
        // The drop is accepted all the same, and the message box then names the file that could
        // not be read.
        QVERIFY(drop(m_window->form.get(), {dir.filePath(QStringLiteral("none.txt"))}));
        QVERIFY(box.seen && box.text.contains(QStringLiteral("none.txt")));
        QCOMPARE(edit->toPlainText(), QStringLiteral("手机\n电脑"));
    }

    // Outside text is never taken for a place of an argument: "%1", "%2" and "%2F" in a seed, a
    // keyword and an address stay as they are in the lists, the status bar and its tooltip.
    void outsideTextKeepsItsPercentSigns()
    {
        const QString seed = QStringLiteral("%1打折%2促销");
        // The site has to be scripted under the encoded seed, since that is how the request spells
        // it. The related keywords are given just as the page holds them, percent signs included.
        m_sites->SetRelated(EncodeKeyword(*ToGbk(seed)), {"k%2F%1", "ok"});
        m_sites->SetRedirect("/main/word.php?word=k%2F%1", "https://verify.example/?next=%2F%1%2");
        m_window->Keyword()->setText(seed);
        m_window->Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
        // Row 2 is the seed's line, after the waiting line and the start time.
        QCOMPARE(Texts(m_window->BaiduList()).value(2),
                 QStringLiteral(" @ %1打折%2促销的百度指数是：1000"));
        const QString host = QString::fromStdString(m_server->HostPort());
        auto *status = m_window->Control<QLabel>("StatusBar1_baidu");
        QTRY_COMPARE(status->text(),
                     QStringLiteral("百度：列出 1 · 过滤 0 · 失败 1 · 请求 5\n"
                                    "百度指数拒绝了请求，请加大间隔后再试"));
        // The tooltip opens with the same counts line as the bar and goes on with the host in the
        // notice. It ends with the redirect's address, whose "%1" and "%2" a later arg() would
        // have replaced had the address been put into the pattern too early.
        QVERIFY2(status->toolTip().startsWith(status->text().section(QLatin1Char('\n'), 0, 0) +
                                              QStringLiteral("\n百度指数（") + host) &&
                     status->toolTip().endsWith(QStringLiteral(
                         "被拦截（跳转到 https://verify.example/?next=%2F%1%2）：1")),
                 qPrintable(status->toolTip()));
    }

    // A run of a window with a library is kept there as it goes, and ends there as it ended.
    void runsAreKeptInTheLibrary()
    {
        QTemporaryDir dir;
        const QString library = dir.filePath(QStringLiteral("library.sqlite"));
        m_sites->SetRelated("seed", {"a", "low"});
        m_sites->SetIndex("low", 7);
        // Replaces the window from init(), so controls must be fetched from m_window after this
        // call and not before.
        RunSeedKeptIn(library);
        // The library window opens from the status bar, and its chosen keyword lands in the box.
        m_window->Control<QPushButton>("btn_library")->click();
        auto *libraryWindow = m_window->form->findChild<LibraryWindow *>();
        QVERIFY(libraryWindow && libraryWindow->isVisible());
        // Emits the signal directly instead of working through the library window's own controls.
        // The keyword comes as the bytes of a page, so its %20 shows as a space in the box.
        Q_EMIT libraryWindow->KeywordChosen(QByteArrayLiteral("a%20b"));
        QCOMPARE(m_window->Keyword()->text(), QStringLiteral("a b"));
        // The window is closed before the library is read. A test that reads it with the window
        // still open polls for the run to end there, as
        // aRetryOfTheShownRunReadFromTheLibraryMakesItWhole() does.
        m_window->form->close();

        const LibraryView view(library);
        const std::vector<RunSummary> runs = view.Runs();
        QCOMPARE(runs.size(), std::size_t(1));
        QCOMPARE(runs[0].seed, QStringLiteral("seed"));
        QCOMPARE(runs[0].mode, RunMode::Window);
        QCOMPARE(runs[0].outcome, RunOutcome::Completed);
        QCOMPARE(runs[0].counts.listed, 1);
        QCOMPARE(runs[0].counts.filtered, 1);
        // The seed's index and search page, the index and page count of "a", and the index of
        // "low", which is filtered: 5 in all.
        QCOMPARE(runs[0].counts.requests, 5);
    }

    // The window keeps its run's books as a batch does: a run that a site refused ends refused.
    void aRefusedRunEndsRefusedInTheLibrary()
    {
        QTemporaryDir dir;
        const QString library = dir.filePath(QStringLiteral("library.sqlite"));
        m_sites->SetRelated("seed", {"a", "b"});
        m_sites->SetRedirect("/main/word.php?word=b", "https://verify.example/check");
        RunSeedKeptIn(library);
        m_window->form->close();

        const std::vector<RunSummary> runs = LibraryView(library).Runs();
        QCOMPARE(runs.size(), std::size_t(1));
        // A single refusal decides the outcome, even though "a" was listed as usual. The refused
        // keyword is counted as skipped, which the status bar calls 失败.
        QCOMPARE(runs[0].outcome, RunOutcome::Refused);
        QCOMPARE(runs[0].counts.listed, 1);
        QCOMPARE(runs[0].counts.skipped, 1);
    }

    // A library that cannot be written is said in the status bar, shortened to its place there,
    // and whole in the tooltip.
    void aLibraryProblemIsShownWholeInItsTooltip()
    {
        QTemporaryDir dir;
        // A plain file where the path needs a folder makes it impossible to create the library
        // there, whatever rights the user running the tests has.
        const QString notAFolder = dir.filePath(QStringLiteral("a file"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The 80 letters make the path too long for its place in the bar, so the label has to
        // shorten it while the tooltip must still hold them all.
        RunSeedKeptIn(notAFolder + QStringLiteral("/") + QString(80, QLatin1Char('x')) +
                      QStringLiteral("/library.sqlite"));
        auto *problem = m_window->Control<QLabel>("StatusBar1_library");
        // Waits for the tooltip itself, as the run can come to its end before the problem has been
        // reported to the window.
        QTRY_VERIFY_WITH_TIMEOUT(!problem->toolTip().isEmpty(), 15000);
        QVERIFY2(problem->toolTip().contains(QString(80, QLatin1Char('x'))),
                 qPrintable(problem->toolTip()));
        QVERIFY(problem->fontMetrics().horizontalAdvance(problem->text()) <= 220);
        QVERIFY(problem->text() != problem->toolTip());
    }

    void stoppedBaiduOnlyRunBringsStartBack()
    {
        std::vector<std::string> many;
        for (int i = 0; i < 10; ++i)
            many.push_back("k" + std::to_string(i));
        m_sites->SetRelated("seed", many);
        // The delay keeps the ten keywords from being finished before Stop is clicked.
        m_sites->SetDelay(std::chrono::milliseconds(50));
        m_window->Filter()->setChecked(false);
        m_window->Keyword()->setText(QStringLiteral("seed"));
        m_window->Start()->click();
        // Waiting for the first result makes the stop land in the middle of the run, with
        // something listed and something still to do.
        QTRY_VERIFY_WITH_TIMEOUT(!ResultTexts(m_window->BaiduList()).isEmpty(), 15000);
        m_window->Stop()->click();
        // Stop goes off within the click, while Start comes back later, once the worker has ended.
        QVERIFY(!m_window->Stop()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
        QVERIFY(!m_window->Stop()->isEnabled());
        // A stopped run leaves out the end time but still fills its bar, so a full bar does not
        // mean that the run was completed.
        QVERIFY(!EndsWithEndTime(m_window->BaiduList()));
        QVERIFY(ResultTexts(m_window->BaiduList()).size() < 10);
        QVERIFY(m_window->BaiduBar()->IsFull());
    }

    void twoEnginesEndWithTheLastWorker_data()
    {
        QTest::addColumn<bool>("sogouFails");
        QTest::addColumn<bool>("untickDuringRun");
        QTest::newRow("both end normally") << false << false;
        QTest::newRow("the slower one fails") << true << false;
        // A run has to go by the engines it started with. If the end were judged by the boxes,
        // unticking them would upset when Start comes back.
        QTest::newRow("boxes changed during the run") << false << true;
    }

    void twoEnginesEndWithTheLastWorker()
    {
        QFETCH(bool, sogouFails);
        QFETCH(bool, untickDuringRun);
        // Sogou's hints page comes from a slow server of its own, so Baidu ends first.
        FakeSearchSites slowSites;
        // The delay is what puts the two ends in a known order and leaves time to look at the
        // window between them.
        slowSites.SetDelay(std::chrono::milliseconds(1500));
        slowSites.SetHints("seed", {"h1", "h2"});
        if (sogouFails)
            slowSites.FailTarget("/websearch/morehint.jsp?query=seed");
        LoopbackServer slow(slowSites.Handler());
        Sites sites = SitesAt(*m_server);
        // Sogou alone is moved to the slow server; Baidu and the index stay with the fast one. The
        // slow sites, their server and the window are locals in that order, so the window is
        // destroyed first.
        sites.sogouHost = slow.HostPort();
        WindowUnderTest window(sites);
        window.form->show();
        m_sites->SetRelated("seed", {"a"});
        window.Filter()->setChecked(false);
        window.Sogou()->setChecked(true);
        window.Keyword()->setText(QStringLiteral("seed"));
        window.Start()->click();
        if (untickDuringRun) {
            // The click has returned by now and the run has started, so this changes the boxes
            // under a run in progress.
            window.Baidu()->setChecked(false);
            window.Sogou()->setChecked(false);
        }

        QTRY_VERIFY_WITH_TIMEOUT(EndsWithEndTime(window.BaiduList()), 15000);
        // Baidu is done while Sogou still waits for its hints page. The buttons must stay as in a
        // run, or a new run could start beside the old one and Sogou could no longer be stopped.
        QVERIFY(!window.Start()->isEnabled());
        QVERIFY(window.Stop()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(window.Start()->isEnabled(), 15000);
        QVERIFY(!window.Stop()->isEnabled());
        if (sogouFails) {
            // A failed engine ends its list with the error line instead of the end time, but it
            // counts as ended, so Start comes back all the same.
            QCOMPARE(Texts(window.SogouList()).last(), kErrorLine);
        } else {
            QVERIFY(EndsWithEndTime(window.SogouList()));
            QCOMPARE(ResultTexts(window.SogouList()).size(), 2);
        }
        QVERIFY(window.SogouBar()->IsFull());
    }

    // How far either engine gets depends on timing, so the lists are not checked. What counts is
    // that both workers end after one click on Stop and the buttons return to their idle state.
    void twoEnginesStoppedBothEnd()
    {
        m_sites->SetDelay(std::chrono::milliseconds(100));
        m_sites->SetHints("seed", {"h1", "h2", "h3", "h4", "h5"});
        m_sites->SetRelated("seed", {"a", "b", "c", "d"});
        m_window->Filter()->setChecked(false);
        m_window->Sogou()->setChecked(true);
        m_window->Keyword()->setText(QStringLiteral("seed"));
        m_window->Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Stop()->isEnabled(), 15000);
        m_window->Stop()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
        QVERIFY(!m_window->Stop()->isEnabled());
    }

    void enterDuringARunStartsNothing()
    {
        m_sites->SetDelay(std::chrono::milliseconds(300));
        m_window->Keyword()->setText(QStringLiteral("seed"));
        m_window->Start()->click();
        // Two lines mean that the waiting line and the start time are there, while the delayed
        // answers keep the run going.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->BaiduList()->count() >= 2, 15000);
        const int lines = m_window->BaiduList()->count();
        QTest::keyClick(m_window->Keyword(), Qt::Key_Return);
        // A second run would show in one of two ways: the list emptied, so that it is shorter
        // here, or a second waiting line, which the count at the end would find.
        QVERIFY(m_window->BaiduList()->count() >= lines);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
        QCOMPARE(Texts(m_window->BaiduList()).count(QStringLiteral("请稍候，百度数据读取中......")),
                 1);
    }

    void runErrorLeavesAStopRequestStanding()
    {
        TForm1 *form = m_window->form.get();
        // Calls what a worker reports to the window directly, without a thread or a request, so
        // the order of stop and error is fixed.
        form->BeginWorkerRun(Engine::Sogou);
        // A click on a disabled button does nothing, so the stop request found below also shows
        // that BeginWorkerRun() enabled Stop.
        m_window->Stop()->click();
        form->ReportRunError(Engine::Sogou, std::nullopt);
        // The error of one engine must not clear the request to stop, which is part of the
        // settings of the whole run.
        QVERIFY(form->CurrentSettings().stopRequested);
        QCOMPARE(Texts(m_window->SogouList()), QStringList{kErrorLine});
        QVERIFY(m_window->SogouBar()->IsFull());
        // Closes what BeginWorkerRun() opened. The window is then idle again, as cleanup() waits
        // for it to be.
        form->FinishRunIfLast(Engine::Sogou);
    }

    void doubleClickTakesTheKeywordOfAResultLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("level");  // -1: a line without a record
        QTest::addColumn<QByteArray>("keyword");
        QTest::addColumn<QString>("box");
        const QString before = QStringLiteral("before");
        // The line shows %20 where the record has a space. The box gets the record's keyword and
        // does not take the text of the line apart.
        QTest::newRow("level 1 with spaces")
            << QByteArray(" > iphone%2015 - 301 - 1057") << 1 << QByteArray("iphone 15")
            << QStringLiteral("iphone 15");
        QTest::newRow("level 2") << QByteArray(" >> wi-fi - 5000 - 12") << 2 << QByteArray("wi-fi")
                                 << QStringLiteral("wi-fi");
        // A keyword may contain the characters that separate the parts of a line; '>' here and '-'
        // in the row above would mislead code that split the text.
        QTest::newRow("level 3") << QByteArray(" >>> a>b - 0 - 1") << 3 << QByteArray("a>b")
                                 << QStringLiteral("a>b");
        QTest::newRow("%20 on the page")
            << QByteArray(" >> x%20y - 0 - 1") << 2 << QByteArray("x%20y") << QStringLiteral("x y");
        QTest::newRow("GBK") << QByteArray(" > \xca\xd6\xbb\xfa - 400 - 9") << 1
                             << QByteArray("\xca\xd6\xbb\xfa") << QStringLiteral("手机");
        // The seed's line has a record too, at level 0, but a double click on it leaves the box
        // alone.
        QTest::newRow("seed line") << QByteArray(" @ a-b>c\xb5\xc4\xb0\xd9\xb6\xc8 - 1") << 0
                                   << QByteArray("a-b>c") << before;
        // The text has the form of a result, yet without a record there is no keyword to take.
        QTest::newRow("looks like a result")
            << QByteArray(" > x - 1 - 2") << -1 << QByteArray() << before;
        QTest::newRow("error line")
            << QByteArray("\xb3\xf6\xcf\xd6\xb4\xed\xce\xf3") << -1 << QByteArray() << before;
    }

    void doubleClickTakesTheKeywordOfAResultLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, level);
        QFETCH(QByteArray, keyword);
        QFETCH(QString, box);
        std::optional<ResultRecord> record;
        if (level >= 0)
            record = ResultRecord{Engine::Baidu, level, keyword.toStdString(), {}, 1, 2, {"s"}};
        for (ResultList *list : {m_window->BaiduList(), m_window->SogouList()}) {
            m_window->Keyword()->setText(QStringLiteral("before"));
            list->clear();
            // Puts the tested line in row 1, so that a handler that took the first row whatever
            // was clicked would be found out.
            list->AddLine("first");
            list->AddLine(line.toStdString(), record);
            // The rectangle is in the coordinates of the viewport, which is why the mouse events
            // go to the viewport and not to the list.
            const QRect row = list->visualItemRect(list->item(1));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
            QCOMPARE(m_window->Keyword()->text(), box);
        }
    }

    // Bytes that GBK cannot decode show as U+FFFD in the box, but Start still sends them.
    void keywordBytesSurviveTheTripThroughTheBox_data()
    {
        QTest::addColumn<QByteArray>("keyword");
        // A GBK character outside ASCII takes two bytes. Here the first of them has no second one
        // after it; the next row has a whole character before such a half.
        QTest::newRow("lead byte at the end") << QByteArray("a\x81");
        QTest::newRow("half a character") << QByteArray("\xd4\xbc\xd4");
        QTest::newRow("lone lead byte") << QByteArray("\x81");
    }

    void keywordBytesSurviveTheTripThroughTheBox()
    {
        QFETCH(QByteArray, keyword);
        const std::string bytes = keyword.toStdString();
        ResultList *list = m_window->BaiduList();
        list->AddLine(" > x - 1 - 2", ResultRecord{Engine::Baidu, 1, bytes, {}, 1, 2, {"s"}});
        const QRect row = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        // The box cannot show the lone byte and has U+FFFD in its place, so its text alone is no
        // longer enough to get the keyword back.
        QVERIFY(m_window->Keyword()->text().endsWith(QChar(0xFFFD)));

        m_window->Start()->click();
        // The settings hold the original byte, both as typed and encoded for requests. Encoding
        // the text of the box would have failed on U+FFFD.
        QCOMPARE(m_window->form->CurrentSettings().encodedKeyword, EncodeKeyword(bytes));
        QCOMPARE(m_window->form->CurrentSettings().typedKeyword, bytes);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
        // The run has emptied the list and filled it again, so row 2 is the seed's line, and its
        // record carries the original bytes as well.
        QCOMPARE(m_window->BaiduList()->Record(2)->keyword, bytes);

        // Once edited, the box counts as typed text, which GBK cannot hold.
        QTest::keyClicks(m_window->Keyword(), QStringLiteral("z"));
        SeenBox box;
        CloseNextMessageBox(box);
        m_window->Start()->click();
        QCOMPARE(box.text, QStringLiteral("查询关键字含有无法用GBK表示的字符"));
    }

    void doubleClickOnAnEmptyListChangesNothing()
    {
        m_window->Keyword()->setText(QStringLiteral("before"));
        // No row lies under this point, so the handler has to cope with a click that hits no item.
        QTest::mouseDClick(m_window->BaiduList()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(m_window->Keyword()->text(), QStringLiteral("before"));
    }

    // A retry of the run the lists show makes the run whole there: what failed on its first
    // answer only comes back where a clean run lists it (the descent below it too), a retry's own
    // waiting and time lines go nowhere, an error line gives way to the retry's end, a retry of
    // the retry fills in what failed in the first, and Save writes the lists so; the records the
    // CSV export writes are made whole the same way. Against the same
    // sites, whose failures are used up, a clean run then lists the same lines but for their times.
    void retryMakesTheRunWholeInTheLists_data()
    {
        QTest::addColumn<QStringList>("targets");  // failing on their first request
        QTest::addColumn<QStringList>("searchPages");  // the same, for a keyword's search page
        // Gives the request target of a keyword's index, the same one that the other tests
        // redirect or fail.
        const auto index = [](const char *keyword) {
            return QStringLiteral("/main/word.php?word=") + QLatin1String(keyword);
        };
        QTest::newRow("a level-1 keyword's index") << QStringList{index("a")} << QStringList{};
        // "a" fails at its second request, the page count, after its index was answered, while
        // "b1" fails one level down, below a keyword that succeeded.
        QTest::newRow("a page count and a level-2 index")
            << QStringList{QStringLiteral("/s?wd=a"), index("b1")} << QStringList{};
        // Two neighbours are missing at once, so the retry has to place "c" after "b" and cannot
        // rely on the line before it having been there from the start.
        QTest::newRow("two keywords in a row and a hint")
            << QStringList{index("b"), index("c"), index("h2")} << QStringList{};
        // "a" itself is listed, but with its page goes the whole descent below it, "a1" and "a2".
        QTest::newRow("a level-2 page") << QStringList{} << QStringList{QStringLiteral("a")};
        QTest::newRow("the seed's search page")
            << QStringList{} << QStringList{QStringLiteral("seed")};
        QTest::newRow("the seed's index") << QStringList{index("seed")} << QStringList{};
        // The index requests for "h1" and "h3" are not made until the hints page has arrived. The
        // page fails in the run, the two hints fail in the first retry, and the second retry
        // completes the list.
        QTest::newRow("the hints page, then the first and last hints")
            << QStringList{QStringLiteral("/websearch/morehint.jsp?query=seed"), index("h1"),
                           index("h3")}
            << QStringList{};
    }

    void retryMakesTheRunWholeInTheLists()
    {
        QFETCH(QStringList, targets);
        QFETCH(QStringList, searchPages);
        m_sites->SetRelated("seed", {"a", "b", "c"});
        m_sites->SetRelated("a", {"a1", "a2"});
        m_sites->SetRelated("b", {"b1"});
        m_sites->SetHints("seed", {"h1", "h2", "h3"});
        for (const QString &target : targets)
            m_sites->FailTargetOnce(target.toStdString());
        // Failing a search page by its keyword is separate from failing a target, which names the
        // whole request.
        for (const QString &query : searchPages)
            m_sites->FailSearchPageOnce(query.toStdString());
        m_window->Keyword()->setText(QStringLiteral("seed"));
        m_window->Depth()->setText(QStringLiteral("2"));
        m_window->Sogou()->setChecked(true);
        m_window->Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
        auto *retry = m_window->Control<QPushButton>("btn_retry");
        // Each row leaves at least one failure, and the button is shown as long as there is
        // something to retry.
        QVERIFY(retry->isVisible());
        const int before = m_window->BaiduList()->count() + m_window->SogouList()->count();

        // A hint that fails first in the retry that recovers its page takes a second retry.
        for (int retries = 0; retry->isVisible() && retries < 2; ++retries) {
            retry->click();
            QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
        }
        QVERIFY(!retry->isVisible());
        const QStringList baidu = Texts(m_window->BaiduList());
        const QStringList sogou = Texts(m_window->SogouList());
        // The retries must have added lines. Without this, a failure that cost no line in the
        // first place would go unnoticed.
        QVERIFY(baidu.size() + sogou.size() > before);
        // Copied before the next Start, since the clean run empties the lists and the records and
        // fills them anew.
        const QStringList baiduRecords = RecordTexts(m_window->form->RecordsOf(Engine::Baidu));
        const QStringList sogouRecords = RecordTexts(m_window->form->RecordsOf(Engine::Sogou));
        WorkingDirectory dir;
        SeenBox box;
        CloseNextMessageBox(box);
        m_window->Save()->click();
        QCOMPARE(box.icon, QMessageBox::Information);
        // The file must hold the merged list in its final order, line for line, with the times it
        // shows.
        QCOMPARE(SavedLines(dir.File(QStringLiteral("baidu_result.txt"))), baidu);
        QCOMPARE(SavedLines(dir.File(QStringLiteral("sogou_result.txt"))), sogou);

        m_window->Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
        QVERIFY(!retry->isVisible());
        // The retried lists have the times of their own runs, so the two are compared with the
        // times cut off.
        QCOMPARE(WithoutTimes(baidu), WithoutTimes(Texts(m_window->BaiduList())));
        QCOMPARE(WithoutTimes(sogou), WithoutTimes(Texts(m_window->SogouList())));
        // And so are the records that the CSV export writes.
        QCOMPARE(baiduRecords, RecordTexts(m_window->form->RecordsOf(Engine::Baidu)));
        QCOMPARE(sogouRecords, RecordTexts(m_window->form->RecordsOf(Engine::Sogou)));
        // Waiting line, start time, seed, then "a", "a1", "a2", "b", "b1", "c", then the end time:
        // 10 lines. For Sogou it is the waiting line, start time, three hints and end time: 6.
        QCOMPARE(baidu.size(), 10);
        QCOMPARE(sogou.size(), 6);
    }

    // The library window's 重试失败 for the run the lists show makes it whole as the status bar's
    // does: the failed records, read back from the library, find their places.
    void aRetryOfTheShownRunReadFromTheLibraryMakesItWhole()
    {
        QTemporaryDir dir;
        const QString library = dir.filePath(QStringLiteral("library.sqlite"));
        m_sites->SetRelated("seed", {"a", "b", "c"});
        m_sites->SetRelated("a", {"a1"});
        m_sites->SetRelated("b", {"b1", "b2"});
        // Two kinds of failure: "a" is missing with its index, whereas "b" is listed and just its
        // descent to "b1" and "b2" is lost.
        m_sites->FailTargetOnce("/main/word.php?word=a");
        m_sites->FailSearchPageOnce("b");
        m_window = std::make_unique<WindowUnderTest>(SitesAt(*m_server), library);
        m_window->form->show();
        m_window->Keyword()->setText(QStringLiteral("seed"));
        m_window->Depth()->setText(QStringLiteral("2"));
        m_window->Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
        std::vector<RunSummary> runs;
        // The library is read afresh on each try until it holds the run and no longer calls it
        // running. Reading earlier could find a run whose failures are not all there yet.
        QTRY_VERIFY_WITH_TIMEOUT((runs = LibraryView(library).Runs()).size() == 1 &&
                                     runs[0].outcome != RunOutcome::Running,
                                 10000);
        std::optional<QString> problem;
        const std::optional<FailedRun> failed =
            FailedRunOf(LibraryView(library), runs[0].id, &problem);
        QVERIFY(failed && !problem);
        // The two failures set up above, the index of "a" and the search page of "b", as the
        // library gives them back.
        QCOMPARE(failed->plan.failed[IndexOf(Engine::Baidu)].size(), 2u);

        m_window->form->RetryRun(failed, std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
        const QStringList whole = Texts(m_window->BaiduList());
        m_window->Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
        QCOMPARE(WithoutTimes(whole), WithoutTimes(Texts(m_window->BaiduList())));
        // Waiting line, start time, seed, then "a", "a1", "b", "b1", "b2", "c", then the end time.
        QCOMPARE(whole.size(), 10);
    }

    void saveWritesBothListsAsTheirBytes()
    {
        WorkingDirectory dir;
        {
            // The Sogou list stays empty in this test, so its file must end up empty. Bytes left
            // over from the older file would show that it was not cut to its new length. The inner
            // block closes the file before Save writes it.
            QFile old(dir.File(QStringLiteral("sogou_result.txt")));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older and much longer file\r\n");
        }
        m_window->form->AddResultLine(Engine::Baidu, "\xc7\xeb\xc9\xd4\xba\xf2 a&b");
        m_window->form->AddResultLine(Engine::Baidu, " > \xca\xd6\xbb\xfa%20x - 301 - 5");
        // This byte does not form a GBK character with the space after it. Save has to write it as
        // it came, so the text shown in the list cannot be its source.
        m_window->form->AddResultLine(Engine::Baidu, "bad \x81 byte");

        SeenBox box;
        CloseNextMessageBox(box);
        m_window->Save()->click();

        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.caption, QStringLiteral("提示："));
        QCOMPARE(box.text, QStringLiteral("查询结果已保存在baidu和sogou的result.txt中"));
        QCOMPARE(ReadAll(dir.File(QStringLiteral("baidu_result.txt"))),
                 QByteArray("\xc7\xeb\xc9\xd4\xba\xf2 a&b\r\n > \xca\xd6\xbb\xfa%20x - 301 - 5\r\n"
                            "bad \x81 byte\r\n"));
        QCOMPARE(ReadAll(dir.File(QStringLiteral("sogou_result.txt"))), QByteArray());
        // The box keeps its words; the status bar says where the files are, its tooltip in
        // full, its message as far as the engines' lines are wide.
        auto *bar = m_window->Control<QStatusBar>("StatusBar1");
        const QString whole =
            QStringLiteral("已保存到 %1、%2")
                .arg(QDir::toNativeSeparators(dir.File(QStringLiteral("baidu_result.txt"))),
                     QDir::toNativeSeparators(dir.File(QStringLiteral("sogou_result.txt"))));
        QCOMPARE(bar->toolTip(), whole);
        const QString shown = bar->currentMessage();
        // If the paths are too long for the bar, the message keeps its opening words and the last
        // file name and has an ellipsis in between. Which case applies depends on the length of
        // the temporary path.
        QVERIFY2(shown == whole ||
                     (shown.startsWith(QStringLiteral("已保存到 ")) && shown.contains(u'…') &&
                      shown.endsWith(QStringLiteral("sogou_result.txt"))),
                 qPrintable(shown));
        QVERIFY(bar->fontMetrics().horizontalAdvance(shown) <= bar->width());
        // The tooltip belongs to the message and has to go with it, or the bar would explain
        // something it no longer shows.
        bar->clearMessage();
        QCOMPARE(bar->toolTip(), QString());
    }

    void saveRefusesWhileEmptyOrRunning()
    {
        WorkingDirectory dir;
        SeenBox box;
        CloseNextMessageBox(box);
        // First refusal: the window is idle, but both lists are empty.
        m_window->Save()->click();
        QCOMPARE(box.text, QStringLiteral("请等待查询结束后进行保存工作"));
        QCOMPARE(box.icon, QMessageBox::Warning);

        m_window->form->AddResultLine(Engine::Sogou, "line");
        // Second refusal: there is a line to save now, so the run in progress is the one reason
        // left.
        m_window->form->BeginWorkerRun(Engine::Sogou);
        // Emptied so that the text of the first box cannot pass for that of the second.
        box = {};
        CloseNextMessageBox(box);
        m_window->Save()->click();
        QCOMPARE(box.text, QStringLiteral("请等待查询结束后进行保存工作"));
        QVERIFY(!QFile::exists(dir.File(QStringLiteral("baidu_result.txt"))));
        QVERIFY(!QFile::exists(dir.File(QStringLiteral("sogou_result.txt"))));
        m_window->form->FinishRunIfLast(Engine::Sogou);
    }

    void failingSaveLeavesBothOldFilesWhole_data()
    {
        // Held as an int and turned back into an engine in the test. The two rows make the write
        // fail at either end of the save, before and after the other file has been dealt with.
        QTest::addColumn<int>("failing");  // the engine whose list is too long to write
        QTest::newRow("first file") << int(Engine::Baidu);
        QTest::newRow("second file, after the first was written") << int(Engine::Sogou);
    }

    void failingSaveLeavesBothOldFilesWhole()
    {
#ifndef Q_OS_UNIX
        QSKIP("needs a file-size limit to make the write fail");
#else
        QFETCH(int, failing);
        WorkingDirectory dir;
        const QByteArray old = "old contents\r\n";
        for (const EngineEntry &entry : AllEngines()) {
            QFile file(dir.File(QString::fromLatin1(entry.resultFile)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        for (const EngineEntry &entry : AllEngines()) {
            // The long line of 4096 bytes exceeds the limit of 1024 set below, while "short" stays
            // under it, so exactly one of the two files cannot be written.
            m_window->form->AddResultLine(entry.engine,
                                          int(entry.engine) == failing ? std::string(4096, 'x')
                                                                       : std::string("short"));
        }

        SeenBox box;
        {
            // The limit holds for the process, so it is kept to this block, where Save runs, and
            // is gone before the files are checked.
            ScopedFileSizeLimit limit(1024);
            CloseNextMessageBox(box);
            m_window->Save()->click();
        }

        QCOMPARE(box.icon, QMessageBox::Critical);
        const QString failingFile = QString::fromLatin1(EntryOf(Engine(failing)).resultFile);
        QVERIFY2(box.text.contains(failingFile), qPrintable(box.text));
        // The file of the other engine must keep its old contents too, although its own lines
        // would have fitted: a save replaces both files or neither.
        for (const EngineEntry &entry : AllEngines())
            QCOMPARE(ReadAll(dir.File(QString::fromLatin1(entry.resultFile))), old);
        // Nothing else may be left in the directory, such as a partly written file under another
        // name.
        QCOMPARE(
            QDir(dir.File(QString())).entryList(QDir::Files),
            (QStringList{QStringLiteral("baidu_result.txt"), QStringLiteral("sogou_result.txt")}));
#endif
    }

    void aboutAndHelpShowFreshDialogsEachPress()
    {
        const std::pair<const char *, const char *> buttons[] = {{"Button4", "Tfrm_about"},
                                                                 {"btn_help", "Tfrm_help"}};
        for (const auto &[button, dialogClass] : buttons) {
            // A QPointer turns null when its widget is destroyed, which is how the test learns
            // that a closed dialog was deleted and not just hidden.
            QList<QPointer<QWidget>> shown;
            QList<QWidget *> owners;
            QStringList classes;
            for (int press = 0; press < 2; ++press) {
                // Queued before the click, because the dialog runs its own event loop inside
                // click(). The timer fires in that loop, notes the dialog and closes it, and
                // click() can return.
                QTimer::singleShot(0, [&shown, &owners, &classes] {
                    QWidget *dialog = QApplication::activeModalWidget();
                    shown << dialog;
                    owners << (dialog ? dialog->parentWidget() : nullptr);
                    classes << QString::fromLatin1(dialog ? dialog->metaObject()->className() : "");
                    if (dialog)
                        dialog->close();
                });
                m_window->Control<QPushButton>(button)->click();
                // If no dialog had come up, the pointer would be null as well. The comparisons
                // after the loop catch that, as the owner and class name would be missing.
                QVERIFY2(shown.size() == press + 1 && shown.last().isNull(),
                         "the dialog lives on after it closed");
            }
            QCOMPARE(owners, (QList<QWidget *>{m_window->form.get(), m_window->form.get()}));
            QCOMPARE(classes, QStringList(2, QString::fromLatin1(dialogClass)));
            // No dialog remains as a child of the window, so repeated presses do not pile them up.
            QCOMPARE(m_window->form->findChildren<QDialog *>().size(), 0);
        }
    }

    void closingDuringARunEndsTheProcessAtOnce()
    {
        // Runs in a process of its own, since what is tested is the end of the whole program, and
        // that would take the test runner with it.
        ChildProcess helper(CLOSE_DURING_RUN_HELPER, {});
        QVERIFY2(helper.Started(), helper.StartError().c_str());
        // The helper's server answers only after 30 s; waiting for its workers would time out.
        QVERIFY2(helper.WaitForExit(std::chrono::seconds(15)),
                 "the program did not end when its window closed");
        // A process without an exit code counts as -1 and fails here.
        QCOMPARE(helper.ExitCode().value_or(-1), 0);
        const std::string output = helper.TakeOutput();
        // Shows that the window was closed during a run. A helper that quit before starting one
        // would also end quickly and with code 0.
        QVERIFY2(output.find("run started") != std::string::npos, output.c_str());
        // Qt complains on the error output when a QThread object is destroyed while its thread
        // still runs, so its name there would point to workers torn down badly.
        QVERIFY2(helper.TakeErrors().find("QThread") == std::string::npos,
                 "thread warning at exit");
    }

private:
    // Runs "seed" to its end in a fresh window that keeps its runs in `library`.
    void RunSeedKeptIn(const QString &library)
    {
        // The sites have to be scripted before this is called. The window from init() has no
        // library, so it is replaced, and the new one talks to the same server.
        m_window = std::make_unique<WindowUnderTest>(SitesAt(*m_server), library);
        m_window->form->show();
        m_window->Keyword()->setText(QStringLiteral("seed"));
        m_window->Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
    }

    // Declared in the order they depend on one another. Members are destroyed in reverse, so the
    // window goes before its server here too, as in cleanup().
    std::unique_ptr<FakeSearchSites> m_sites;
    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<WindowUnderTest> m_window;
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
