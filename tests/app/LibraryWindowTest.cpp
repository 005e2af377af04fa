/*
 * Tests LibraryWindow from the outside against a library file on disk. For each test and data row
 * init writes the runs of FillLibrary to a new file, opens a window on it and waits until the
 * keyword table has been read. The tests then find controls by object name, act on them and
 * compare the texts that the models give. Reading and exporting happen on other threads, so most
 * actions are followed by a polling QTRY macro, often with Settled. A few tests call the trend
 * view or the delete question directly. Settings are cleared around each test, so no layout or
 * filter carries over.
 */
#include <memory>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QSplitterHandle>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXYSeries>

#include "NextFileDialog.h"
#include "TestSettings.h"
#include "app/IndexTrendView.h"
#include "app/LibraryWindow.h"
#include "app/LibraryWindowTexts.h"
#include "app/RunDeleteQuestion.h"
#include "crawl/GbkText.h"
#include "dialogs/MessageBox.h"
#include "library/LibraryWriter.h"
#include "library/RunInfo.h"
#include "library/RunMaker.h"
#include "results/XlsxSheet.h"

namespace {

std::string Gbk(const char *utf8)
{
    // The result of ToGbk is dereferenced unchecked, so a text passed here must be one that GBK
    // can encode.
    return *ToGbk(QString::fromUtf8(utf8));
}

// Keyword and query are set to the same text, and the origin is 种子 for every record, which is what
// the origin cells and the exported lines are compared with.
ResultRecord Found(Engine engine, int level, const char *keyword, std::int32_t index,
                   std::int32_t pages, RecordStatus status = RecordStatus::Listed)
{
    ResultRecord record;
    record.engine = engine;
    record.level = level;
    record.keyword = record.query = Gbk(keyword);
    record.indexValue = index;
    record.pageCount = pages;
    // Read off their pages: the library keeps only such values.
    record.indexMeasured = record.pageCountMeasured = true;
    record.status = status;
    record.origin = {Gbk("种子")};
    return record;
}

// The zero values passed to Found do not count as measured, because both flags are taken back: the
// index cell of such a keyword is expected to be empty, not 0. The cause reads as 查询失败：HTTP 404 in
// the status cell. Some tests replace the cause or the failed lookup afterwards.
ResultRecord Failed(const char *keyword)
{
    ResultRecord record = Found(Engine::Baidu, 1, keyword, 0, 0, RecordStatus::Skipped);
    record.cause = FailureCause{FailureKind::HttpStatus, 404, "127.0.0.1", {}};
    record.failedLookup = Lookup::Index;
    record.indexMeasured = record.pageCountMeasured = false;
    return record;
}

// Two runs: an older one for 汽车 on Baidu, a newer one for 手机 on both engines; 汽车报价 was
// found by both, 汽车低价 only filtered, 摩托 only failed. A third, oldest run has found nothing
// yet.
void FillLibrary(const QString &path)
{
    // The runs are written out of time order, 1 March, 5 March and then 1 February, so a list that
    // is newest first has to go by the start time and not by the order of writing. In the run list
    // 手机 is row 1, 汽车 row 2 and 电脑 row 3, below 全部 in row 0; many tests choose runs by these
    // numbers.
    LibraryWriter writer(path);
    const RunId older = writer.BeginRun({.started = QDateTime(QDate(2026, 3, 1), QTime(10, 0)),
                                         .seed = Gbk("汽车"),
                                         .engines = {Engine::Baidu}});
    for (const ResultRecord &record :
         {Found(Engine::Baidu, 0, "汽车", 8800, 5000),
          Found(Engine::Baidu, 1, "汽车报价", 1200, 300),
          Found(Engine::Baidu, 1, "二手车", 500, 9000),
          Found(Engine::Baidu, 1, "汽车低价", 50, 20, RecordStatus::Filtered), Failed("摩托")})
        writer.AddRecord(older, record);
    // The first three counts match the records above, 3 listed, 1 filtered and 1 failed, and come
    // back as columns 4 to 6 of the run list. They are passed in by hand, so a change to the
    // records needs a change here.
    writer.EndRun(older, RunOutcome::Stopped, {3, 1, 1, 8});
    const RunId newer = writer.BeginRun({.started = QDateTime(QDate(2026, 3, 5), QTime(10, 0)),
                                         .seed = Gbk("手机"),
                                         .engines = {Engine::Baidu, Engine::Sogou}});
    for (const ResultRecord &record : {Found(Engine::Baidu, 0, "手机", 3000, 100),
                                       Found(Engine::Baidu, 1, "汽车报价", 1500, 310),
                                       Found(Engine::Sogou, 1, "手机壳", 700, 2000)})
        writer.AddRecord(newer, record);
    writer.EndRun(newer, RunOutcome::Completed, {3, 0, 0, 6});
    // The oldest, and still running.
    writer.BeginRun({.started = QDateTime(QDate(2026, 2, 1), QTime(10, 0)),
                     .seed = Gbk("电脑"),
                     .engines = {Engine::Baidu}});
    // Problem is asked for after the flush, so that its answer covers the writes above. By default
    // a failing QVERIFY2 returns from this function only, and init goes on with the test marked as
    // failed.
    writer.Flush();
    QVERIFY2(!writer.Problem(), qPrintable(writer.Problem().value_or(QString())));
}

// For tests about which keywords show, where the order of the rows is not the point.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// What a message box showed before the test closed it.
struct SeenBox
{
    QString caption;
    QString text;
};

enum class Format
{
    Csv,
    Excel,
};

}  // namespace

// The helpers look the controls up through m_window on each call, so they follow when a test
// replaces the window. A widget or model pointer that a test has kept from the old window does
// not, and is dangling from then on.
class LibraryWindowTest : public QObject
{
    Q_OBJECT

private:
    template <class T>
    T *Control(const char *name) const
    {
        // Gives null when no child has both this name and this type. Most callers use the result
        // at once, so renaming a control in the window crashes a test rather than failing it; init
        // is the place that checks for a missing table.
        return m_window->findChild<T *>(QString::fromLatin1(name));
    }
    QTableView *Table() const { return Control<QTableView>("keywords"); }
    QTableView *Runs() const { return Control<QTableView>("runs"); }
    // One label carries the keyword count, the loading notice and the reasons for an empty table,
    // so a test can compare it to learn which of them holds.
    QString State() const { return Control<QLabel>("tableState")->text(); }

    // Once the keyword table has read what was last asked of it.
    bool Settled() const { return State() != kLoadingText; }

    // The keyword column, top to bottom.
    QStringList Shown() const
    {
        QStringList keywords;
        const QAbstractItemModel *model = Table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            keywords << model->index(row, 0).data().toString();
        return keywords;
    }

    // Gives -1 for a keyword that is not shown, which is why the waits test for >= 0. It searches
    // the rows afresh on each call, so the row is right only until the table is read or sorted
    // again.
    int RowOf(const char *keyword) const
    {
        return int(Shown().indexOf(QString::fromUtf8(keyword)));
    }

    // The text is empty for an empty cell and also for a keyword that is not in the table, whose
    // row is -1. Wait for the keyword before expecting an empty cell.
    QString Cell(const char *keyword, KeywordColumn column) const
    {
        return Table()->model()->index(RowOf(keyword), int(column)).data().toString();
    }

    QString RunCell(int row, int column) const
    {
        return Runs()->model()->index(row, column).data().toString();
    }

    // Leaves exactly the given rows selected, in whatever order they are named. Clearing and each
    // select are separate changes, so with two rows the window passes through an empty and a
    // one-row selection on the way.
    void SelectRows(std::initializer_list<int> rows) const
    {
        QItemSelectionModel *selection = Table()->selectionModel();
        selection->clearSelection();
        for (const int row : rows)
            selection->select(Table()->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Row 0 is 全部.
    void
    ChooseRun(int row,
              QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect) const
    {
        // The default replaces the choice, while QItemSelectionModel::Select adds the row to the
        // runs already chosen. Rows makes the whole line count as selected whatever column the
        // index is in.
        Runs()->selectionModel()->select(Runs()->model()->index(row, 0),
                                         how | QItemSelectionModel::Rows);
    }

    void ClickHeader(KeywordColumn column) const
    {
        // A real click at the middle of the section, away from its edges, where a press would
        // start a resize. The section is the logical one, and sectionViewportPosition turns it
        // into the place where the header shows it, moved columns included.
        QHeaderView *header = Table()->horizontalHeader();
        const int section = int(column);
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                   header->height() / 2));
    }

    // Chooses `path` in the export's file dialog, and waits for the file.
    bool ExportTo(Format format, const QString &path)
    {
        // The dialog's answer is armed before the click that opens it. False means that the dialog
        // was not answered or that no file appeared before qWaitFor gave up. The wait only asks
        // whether the file exists, so `path` must be a name not used before, or an old file would
        // end it at once.
        bool answered = false;
        ChooseInNextFileDialog(path, answered);
        Control<QPushButton>(format == Format::Csv ? "csvExport" : "xlsxExport")->click();
        // The file is written on a thread of its own, and replaced in one step.
        return answered && QTest::qWaitFor([&path] { return QFile::exists(path); });
    }

    // Answers the next message box Yes, noting what it showed.
    static void AnswerYes(SeenBox &box)
    {
        // To be called before the click that opens the box, because that click may not return
        // until the box is closed. `box` is held by reference and must live until then. If no
        // message box is open when the timer fires, it stays empty and the caller's comparison
        // fails.
        QTimer::singleShot(0, [&box] {
            if (auto *open = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // Read before the click, which closes the box.
                box = {open->windowTitle(), open->text()};
                open->button(QMessageBox::Yes)->click();
            }
        });
    }

    static QStringList CsvLines(const QString &path)
    {
        // A file that cannot be opened, or that does not start with the UTF-8 byte order mark,
        // gives an empty list, so the callers' comparisons also check the mark. Lines are split at
        // CRLF without regard to quotes, which suits the fixture's cells, as none holds a line
        // break.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (!bytes.startsWith("\xef\xbb\xbf"))
            return {};
        return QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // The table's labels of the trend's time axis, as it draws them at its ticks.
    static QStringList TimeLabels(const QDateTimeAxis *time)
    {
        QStringList labels;
        // The ticks are spread evenly from the minimum to the maximum: 3 ticks over an hour stand
        // at 0, 1800 and 3600 seconds. The division by the count less one needs an axis of at
        // least two ticks.
        const qint64 from = time->min().toMSecsSinceEpoch();
        const qint64 to = time->max().toMSecsSinceEpoch();
        for (int tick = 0; tick < time->tickCount(); ++tick)
            labels << QDateTime::fromMSecsSinceEpoch(from +
                                                     (to - from) * tick / (time->tickCount() - 1))
                          .toString(time->format());
        return labels;
    }

    // The library file of the running test.
    QString m_path;
    QTemporaryDir m_dir;
    // Apart from m_dir, so that the settings file never lies among the libraries and exports.
    QTemporaryDir m_settings;
    std::unique_ptr<LibraryWindow> m_window;

private Q_SLOTS:
    // The window keeps its layout, and the filter bar its last filters and 否定词, in the
    // settings: the tests' own.
    void initTestCase() { KeepSettingsIn(m_settings.path()); }

    void init()
    {
        // Each test's window opens as a first one does.
        QSettings(QCoreApplication::applicationName()).clear();
        // Each test and each data row gets a file of its own, since cleanup leaves the files to
        // the temporary directory. A test without data rows has a null tag, which adds nothing to
        // the name.
        m_path = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) +
                                QString::fromLatin1(QTest::currentDataTag()) +
                                QStringLiteral(".sqlite"));
        FillLibrary(m_path);
        m_window = std::make_unique<LibraryWindow>(m_path);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // A window that cannot use its library has no keyword table, hence the test for null.
        // After it the rows must have come and the loading text must have gone, so that a test
        // starts from a table at rest.
        QTRY_VERIFY(Table() && Table()->model()->rowCount() > 0 && Settled());
        // Every model the window builds keeps Qt's rules for models while the tests use it.
        for (QTableView *view : {Table(), Runs()})
            new QAbstractItemModelTester(view->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest,
                                         m_window.get());
    }

    void cleanup()
    {
        // The window goes first, so that anything it saves on its way out is cleared as well.
        m_window.reset();
        QSettings(QCoreApplication::applicationName()).clear();
    }

    void runsAreListedNewestFirstUnderAll()
    {
        // 全部 and the three runs of the fixture.
        QCOMPARE(Runs()->model()->rowCount(), 4);
        QCOMPARE(Runs()->model()->columnCount(), 9);
        QCOMPARE(RunCell(0, 0), kAllText);
        QStringList header;
        for (int column = 0; column < 9; ++column)
            header << Runs()->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(header, QStringList(kRunColumnNames.begin(), kRunColumnNames.end()));
        // Takes the first eight columns. The ninth, the maker, depends on the machine and the user
        // and is compared separately.
        const auto row = [this](int row) {
            QStringList cells;
            for (int column = 0; column < 8; ++column)
                cells << RunCell(row, column);
            return cells;
        };
        QCOMPARE(row(1).mid(1),
                 (QStringList{QStringLiteral("手机"), QStringLiteral("百度+搜狗"),
                              QStringLiteral("完成"), QStringLiteral("3"), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("抓取")}));
        QCOMPARE(row(2),
                 (QStringList{QStringLiteral("2026-03-01 10:00"), QStringLiteral("汽车"),
                              QStringLiteral("百度"), QStringLiteral("已停止"), QStringLiteral("3"),
                              QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("抓取")}));
        // 电脑 was begun and never ended, which the list shows as still running.
        QCOMPARE(RunCell(3, 3), QStringLiteral("进行中"));
        // Who made each run, as this program's writer recorded it.
        QCOMPARE(RunCell(1, 8), MakerText(ThisMaker()));
        QVERIFY(!MakerText(ThisMaker()).isEmpty());
        // Each column is as wide as its widest cell, and the last takes the room left.
        const QHeaderView *columns = Runs()->horizontalHeader();
        QVERIFY(columns->sectionSize(1) >=
                Runs()->fontMetrics().horizontalAdvance(QStringLiteral("汽车")));
        QVERIFY(columns->stretchLastSection());
        QVERIFY(Table()->horizontalHeader()->stretchLastSection());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("词库"));
    }

    void cellsShowTheValuesForPeople()
    {
        QCOMPARE(Cell("手机壳", KeywordColumn::Engines), QStringLiteral("搜狗"));
        QCOMPARE(Cell("手机壳", KeywordColumn::Competition), QStringLiteral("2.86"));  // 2000 / 700
        // Competition is pages divided by index, to three significant digits. Over all runs the
        // newest values count: 310 / 1500 gives 0.207, whereas the older run's 300 / 1200 would
        // give 0.250. For 二手车 it is 9000 / 500, with the zero kept as 18.0.
        QCOMPARE(Cell("汽车报价", KeywordColumn::Competition), QStringLiteral("0.207"));
        QCOMPARE(Cell("二手车", KeywordColumn::Competition), QStringLiteral("18.0"));
        QCOMPARE(Cell("手机壳", KeywordColumn::Origin), QStringLiteral("种子"));
        // Updated as the fixture was written, this year.
        QVERIFY(
            QRegularExpression(
                QStringLiteral("^%1-\\d\\d-\\d\\d \\d\\d:\\d\\d$").arg(QDate::currentDate().year()))
                .match(Cell("手机壳", KeywordColumn::LastUpdated))
                .hasMatch());
        // 汽车报价 is the one keyword that both runs found.
        QCOMPARE(Cell("汽车报价", KeywordColumn::Times), QStringLiteral("2"));
        // Eight records were listed, filtered or failed under different names or twice; five
        // distinct keywords remain once 汽车报价 counts once and the filtered 汽车低价 and the failed 摩托
        // are left out.
        QCOMPARE(State(), kKeywordCountText.arg(QStringLiteral("5")));

        // A chosen run shows its own values.
        for (const auto &[run, index] : {std::pair{1, "1500"}, std::pair{2, "1200"}}) {
            ChooseRun(run);
            // Settled can tell the new read from the old one only if the loading text is already
            // up when ChooseRun returns; the comparison below then reads the chosen run's value.
            QTRY_VERIFY(Settled());
            QCOMPARE(Cell("汽车报价", KeywordColumn::IndexValue), QString::fromLatin1(index));
        }
    }

    void headerClickSortsByTheColumnAndTogglesTheDirection()
    {
        // Unasked, the table is sorted by index from the highest down: 8800, then 3000.
        QCOMPARE(Shown().mid(0, 2), (QStringList{QStringLiteral("汽车"), QStringLiteral("手机")}));
        // The first click on a column sorts it downwards, 9000, 5000, 2000, and the second
        // upwards, 100, 310, 2000. The 310 of 汽车报价 is again the newer run's value.
        ClickHeader(KeywordColumn::PageCount);
        QTRY_VERIFY(Settled());
        QCOMPARE(Shown().mid(0, 3),
                 (QStringList{QStringLiteral("二手车"), QStringLiteral("汽车"),
                              QStringLiteral("手机壳")}));
        ClickHeader(KeywordColumn::PageCount);
        QTRY_VERIFY(Settled());
        QCOMPARE(Shown().mid(0, 3),
                 (QStringList{QStringLiteral("手机"), QStringLiteral("汽车报价"),
                              QStringLiteral("手机壳")}));
        const QModelIndex pages = Table()->model()->index(0, int(KeywordColumn::PageCount));
        // Numbers are shown as text but have to sort as numbers: as text, 100 and 2000 would both
        // come before 310.
        QCOMPARE(pages.data().toString(), QStringLiteral("100"));
        QCOMPARE(pages.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    }

    void filtersAndRunsChooseTheKeywords_data()
    {
        QTest::addColumn<int>("run");  // in the list of runs; 0: 全部
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("minIndex");
        QTest::addColumn<int>("engine");  // in the engine choice; 0: 全部
        QTest::addColumn<bool>("unlisted");
        QTest::addColumn<QStringList>("expected");
        // Sorts the expected keywords, as the test sorts the shown ones, so the rows below can
        // name them in any order.
        const auto list = [](std::initializer_list<const char *> keywords) {
            QStringList all;
            for (const char *keyword : keywords)
                all << QString::fromUtf8(keyword);
            return Sorted(all);
        };
        QTest::newRow("all") << 0 << QString() << QString() << 0 << false
                             << list({"汽车", "汽车报价", "二手车", "手机", "手机壳"});
        QTest::newRow("include") << 0 << QStringLiteral("汽车") << QString() << 0 << false
                                 << list({"汽车", "汽车报价"});
        QTest::newRow("include and exclude")
            << 0 << QStringLiteral("汽车 -报价") << QString() << 0 << false << list({"汽车"});
        QTest::newRow("exclude") << 0 << QStringLiteral("-汽车") << QString() << 0 << false
                                 << list({"二手车", "手机", "手机壳"});
        // Over all runs 汽车 has 8800, 手机 3000 and 汽车报价 1500; 手机壳 with 700 and 二手车 with 500 fall
        // below the bound.
        QTest::newRow("index from") << 0 << QString() << QStringLiteral("1000") << 0 << false
                                    << list({"汽车", "汽车报价", "手机"});
        QTest::newRow("sogou") << 0 << QString() << QString() << 2 << false << list({"手机壳"});
        // The word still applies to the unlisted: 汽车低价 holds 汽车 and comes in, 摩托 does not and
        // stays out. In the older run without a word, further down, both show.
        QTest::newRow("unlisted too") << 0 << QStringLiteral("汽车") << QString() << 0 << true
                                      << list({"汽车", "汽车报价", "汽车低价"});
        QTest::newRow("older run")
            << 2 << QString() << QString() << 0 << false << list({"汽车", "汽车报价", "二手车"});
        QTest::newRow("older run, unlisted too")
            << 2 << QString() << QString() << 0 << true
            << list({"汽车", "汽车报价", "二手车", "汽车低价", "摩托"});
        // 汽车 itself was found by the older run only, so the run and the word together leave 汽车报价.
        QTest::newRow("newer run, include")
            << 1 << QStringLiteral("汽车") << QString() << 0 << false << list({"汽车报价"});
    }

    void filtersAndRunsChooseTheKeywords()
    {
        QFETCH(int, run);
        QFETCH(QString, words);
        QFETCH(QString, minIndex);
        QFETCH(int, engine);
        QFETCH(bool, unlisted);
        QFETCH(QStringList, expected);
        ChooseRun(run);
        // Typing goes through setText: QTest types only ASCII.
        Control<QLineEdit>("words")->setText(words);
        QTest::keyClicks(Control<QLineEdit>("minIndex"), minIndex);
        Control<QComboBox>("engine")->setCurrentIndex(engine);
        Control<QCheckBox>("showUnlisted")->setChecked(unlisted);
        // Each control changed above may start a read of its own, so intermediate results can
        // show. Polling for the final list lets them pass, and the count is polled as well because
        // it can lag behind.
        QTRY_COMPARE(Sorted(Shown()), expected);
        QTRY_COMPARE(State(), kKeywordCountText.arg(QString::number(expected.size())));
    }

    void alternativesIntentsAndLeftOutWordsChooseTheKeywords()
    {
        const auto list = [](std::initializer_list<const char *> keywords) {
            QStringList texts;
            for (const char *keyword : keywords)
                texts << QString::fromUtf8(keyword);
            return Sorted(texts);
        };
        QLineEdit *words = Control<QLineEdit>("words");
        // A bar separates alternatives, and a minus before them excludes each one: 二手车 holds
        // neither wanted word, 汽车报价 goes for 报价 and 手机壳 for 壳, which leaves two of the five.
        words->setText(QStringLiteral("汽车|手机 -报价|壳"));
        QTRY_COMPARE(Sorted(Shown()), list({"汽车", "手机"}));
        QTRY_COMPARE(State(), kKeywordCountText.arg(2));
        // Enter keeps the filter among the last ones, first, also for the next window.
        QTest::keyClick(words, Qt::Key_Return);
        words->setText(QStringLiteral("二手"));
        QTest::keyClick(words, Qt::Key_Return);
        QTRY_COMPARE(Sorted(Shown()), list({"二手车"}));
        auto *last = Control<QComboBox>("lastWords");
        QCOMPARE(last->count(), 2);
        QCOMPARE(last->itemText(0), QStringLiteral("二手"));
        QCOMPARE(words->text(), QStringLiteral("二手"));
        // Choosing a kept filter puts it back into the field, so the table follows without Enter.
        last->setCurrentIndex(1);
        QTRY_COMPARE(Sorted(Shown()), list({"汽车", "手机"}));
        // Enter on a filter that is already kept brings it to the front of the list.
        QTest::keyClick(words, Qt::Key_Return);
        QCOMPARE(last->itemText(0), QStringLiteral("汽车|手机 -报价|壳"));
        words->clear();
        QTRY_COMPARE(Shown().size(), 5);

        // The column beside the keyword, and the filter by intent.
        QHeaderView *header = Table()->horizontalHeader();
        // The column is moved in the view alone: it shows third, while the exports keep it next to
        // last, in K1 of the workbook. Visual and logical positions differ for this reason, and
        // the tests address columns by the logical one.
        QCOMPARE(header->visualIndex(int(KeywordColumn::Intent)), 2);
        QCOMPARE(Table()->model()->headerData(int(KeywordColumn::Intent), Qt::Horizontal),
                 QVariant(QStringLiteral("意图")));
        QCOMPARE(Cell("汽车报价", KeywordColumn::Intent), QStringLiteral("交易"));
        QCOMPARE(Cell("二手车", KeywordColumn::Intent), QStringLiteral("交易"));
        QCOMPARE(Cell("汽车", KeywordColumn::Intent), QString());
        // Not sortable: a click on it keeps the order.
        ClickHeader(KeywordColumn::Intent);
        // The indicator stays on the column the table was sorted by from the start.
        QCOMPARE(header->sortIndicatorSection(), int(KeywordColumn::IndexValue));
        auto *intent = Control<QComboBox>("intent");
        intent->setCurrentIndex(intent->findText(QStringLiteral("交易")));
        QTRY_COMPARE(Sorted(Shown()), list({"汽车报价", "二手车"}));
        const QString path = m_dir.filePath(QStringLiteral("intents.csv"));
        QVERIFY(ExportTo(Format::Csv, path));
        const QStringList lines = CsvLines(path);
        // The header and the two keywords that the intent filter left: an export without chosen
        // rows writes what is shown.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith(QStringLiteral(",来源,意图,状态")));
        // The line ends in a comma because the status is the last column and is empty for a listed
        // keyword.
        for (const QString &line : lines.mid(1))
            QVERIFY2(line.endsWith(QStringLiteral(",交易,")), qPrintable(line));
        // This entry picks the keywords whose intent cell is empty.
        intent->setCurrentIndex(intent->findText(kNoIntentText));
        QTRY_COMPARE(Sorted(Shown()), list({"汽车", "手机", "手机壳"}));
        intent->setCurrentIndex(0);
        QTRY_COMPARE(Shown().size(), 5);

        // The 否定词, edited in their dialog, leave out their keywords while ticked.
        QTimer::singleShot(0, [] {
            if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
                // The blank line and the spaces around 二手 must not become words: an empty one
                // would be contained in every keyword. The tooltip below shows the two words that
                // remain.
                dialog->setTextValue(QStringLiteral("壳\n\n 二手 \n"));
                dialog->accept();
            }
        });
        Control<QPushButton>("editLeftOut")->click();
        // Editing the words changes nothing while the box is not ticked.
        QCOMPARE(Shown().size(), 5);
        QCOMPARE(Control<QCheckBox>("leaveOut")->toolTip(), QStringLiteral("壳、二手"));
        Control<QCheckBox>("leaveOut")->setChecked(true);
        // 手机壳 goes for 壳 and 二手车 for 二手, which leaves three of the five.
        QTRY_COMPARE(Sorted(Shown()), list({"汽车", "汽车报价", "手机"}));
        // The left-out words win over the filter: 手机|二手 would match 手机, 手机壳 and 二手车, and the last
        // two are taken away again.
        words->setText(QStringLiteral("手机|二手"));
        QTRY_COMPARE(Sorted(Shown()), list({"手机"}));

        // The next window has the last filters, the 否定词 and their box as they were.
        m_window = std::make_unique<LibraryWindow>(m_path);
        // The new window was built before the assignment destroyed the old one, so it can find
        // only what was saved while the old one was still open. `words`, `header` and the other
        // pointers taken above are no longer valid.
        m_window->show();
        QTRY_VERIFY(Table()->model()->rowCount() > 0 && Settled());
        // 手机|二手 was typed without Enter, so it was not kept, and the new window starts with an
        // empty field.
        QCOMPARE(Control<QLineEdit>("words")->text(), QString());
        QCOMPARE(Control<QComboBox>("lastWords")->itemText(0),
                 QStringLiteral("汽车|手机 -报价|壳"));
        QVERIFY(Control<QCheckBox>("leaveOut")->isChecked());
        QTRY_COMPARE(Sorted(Shown()), list({"汽车", "汽车报价", "手机"}));
    }

    void anEmptyResultOrAReversedRangeSaysSo()
    {
        Control<QLineEdit>("words")->setText(QStringLiteral("没有这个词"));
        QTRY_COMPARE(State(), kNoKeywordsText);
        QCOMPARE(Shown(), QStringList());
        Control<QLineEdit>("words")->clear();
        // A lower bound of 500 alone is a valid range; it becomes reversed when the upper bound
        // gets its 4, and 40 is still below 500. The window then says so and shows no rows at all.
        QTest::keyClicks(Control<QLineEdit>("minIndex"), QStringLiteral("500"));
        QTest::keyClicks(Control<QLineEdit>("maxIndex"), QStringLiteral("40"));
        QTRY_COMPARE(State(), kReversedRangeText.arg(kIndexRangeText));
        QCOMPARE(Shown(), QStringList());
    }

    void unlistedKeywordsShowTheirStatusGreyedAndInTheExports()
    {
        const QTableView *table = Table();
        // While only listed keywords show, the status would be empty in every row, so its column
        // is hidden.
        QVERIFY(table->isColumnHidden(int(KeywordColumn::Status)));
        Control<QCheckBox>("showUnlisted")->setChecked(true);
        // Showing a keyword of the new read is not enough: the comparisons below need the whole
        // table at rest.
        QTRY_VERIFY(RowOf("摩托") >= 0 && Settled());
        QVERIFY(!table->isColumnHidden(int(KeywordColumn::Status)));
        QCOMPARE(table->model()->headerData(int(KeywordColumn::Status), Qt::Horizontal).toString(),
                 QStringLiteral("状态"));
        QCOMPARE(Cell("汽车低价", KeywordColumn::Status), QStringLiteral("低指数已过滤"));
        QCOMPARE(Cell("摩托", KeywordColumn::Status), QStringLiteral("查询失败：HTTP 404"));
        QCOMPARE(Cell("汽车", KeywordColumn::Status), QString());
        // A failed lookup measured nothing: no value is shown for it.
        QCOMPARE(Cell("摩托", KeywordColumn::IndexValue), QString());
        // A cell without a foreground gives a default brush, whose colour is black, so the
        // comparison for 汽车 also works when the model sets no colour for it.
        const auto colour = [&](const char *keyword) {
            return table->model()
                ->index(RowOf(keyword), 0)
                .data(Qt::ForegroundRole)
                .value<QBrush>()
                .color();
        };
        const QColor grey = QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
        QCOMPARE(colour("汽车低价"), grey);
        QCOMPARE(colour("摩托"), grey);
        QVERIFY(colour("汽车") != grey);

        const QString path = m_dir.filePath(QStringLiteral("status.csv"));
        QVERIFY(ExportTo(Format::Csv, path));
        const QStringList lines = CsvLines(path);
        QVERIFY(lines.value(0).endsWith(QStringLiteral(",状态")));
        // 20 / 50 gives the 0.400. The two times come from the table's own cells, because the
        // fixture is written at the moment of the test and they cannot be known beforehand.
        QVERIFY(lines.contains(QStringLiteral("汽车低价,50,20,0.400,百度,1,1,") +
                               Cell("汽车低价", KeywordColumn::FirstFound) + QLatin1Char(',') +
                               Cell("汽车低价", KeywordColumn::LastUpdated) +
                               QStringLiteral(",种子,交易,低指数已过滤")));
        // For the failed keyword only the two ends of the line are compared: its name and the
        // reason for the failure.
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
            return line.startsWith(QStringLiteral("摩托,")) &&
                line.endsWith(QStringLiteral(",查询失败：HTTP 404"));
        }));
    }

    void ctrlCCopiesTheChosenRowsAsColumns()
    {
        SelectRows({0, 1});
        // The key goes to the table itself, which holds the selection.
        QTest::keyClick(Table(), Qt::Key_C, Qt::ControlModifier);
        const QStringList lines =
            QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // All columns are copied in the order of the model, with the hidden status and with 意图 in
        // its logical place rather than third, where the view shows it. Hence the page count
        // follows the index in the first row below.
        QCOMPARE(lines[0].split(QLatin1Char('\t')),
                 QStringList(kKeywordColumnNames.begin(), kKeywordColumnNames.end()));
        const QStringList first = lines[1].split(QLatin1Char('\t'));
        // The line is split without dropping empty parts: the empty status at its end still has to
        // count as a column.
        QCOMPARE(first.size(), kKeywordColumnCount);
        QCOMPARE(
            first.mid(0, 3),
            (QStringList{QStringLiteral("汽车"), QStringLiteral("8800"), QStringLiteral("5000")}));
        QCOMPARE(first[int(KeywordColumn::Engines)], QStringLiteral("百度"));
        QVERIFY2(lines[2].startsWith(QStringLiteral("手机\t3000\t100\t")), qPrintable(lines[2]));
    }

    void exportWritesTheChosenRowsOrAllShown_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("csv, chosen rows") << Format::Csv << true;
        QTest::newRow("csv, all shown") << Format::Csv << false;
        QTest::newRow("xlsx, chosen rows") << Format::Excel << true;
    }

    void exportWritesTheChosenRowsOrAllShown()
    {
        QFETCH(Format, format);
        QFETCH(bool, chosen);
        const QString python = Python3();
        // Only the workbook needs Python to be read back, so the CSV rows run without it.
        if (format == Format::Excel && python.isEmpty())
            QSKIP("python3 is needed to read the workbook back and is not on the PATH");
        // The data rows share m_dir, and ExportTo takes any existing file for the new one, so each
        // combination needs its own name: chosen.csv, shown.csv and chosen.xlsx.
        const QString path = m_dir.filePath(QStringLiteral("%1.%2").arg(
            chosen ? QStringLiteral("chosen") : QStringLiteral("shown"),
            format == Format::Csv ? QStringLiteral("csv") : QStringLiteral("xlsx")));
        // Chosen with 手机壳 first, while 手机 is expected first: the file follows the order of the
        // table, 3000 before 700, and not that of the selection.
        if (chosen)
            SelectRows({RowOf("手机壳"), RowOf("手机")});
        QVERIFY(ExportTo(format, path));

        QStringList keywords;
        if (format == Format::Csv) {
            const QStringList lines = CsvLines(path);
            QCOMPARE(lines.value(0),
                     QStringList(kKeywordColumnNames.begin(), kKeywordColumnNames.end())
                         .join(QLatin1Char(',')));
            // The keyword is what stands before the first comma, which holds as long as no keyword
            // in the fixture has a comma or quotes.
            for (const QString &line : lines.mid(1))
                keywords << line.section(QLatin1Char(','), 0, 0);
        } else {
            QString error;
            const QJsonObject cells = ReadSheetCells(python, path, error);
            QVERIFY2(!cells.isEmpty(), qPrintable(error));
            // Row 1 holds the column names, so the keywords start at A2 and end before the first
            // row without a cell in column A.
            for (int row = 2; cells.contains(QStringLiteral("A%1").arg(row)); ++row)
                keywords << cells.value(QStringLiteral("A%1").arg(row))
                                .toObject()
                                .value(QLatin1String("value"))
                                .toString();
            // The index must be stored as a number, or a spreadsheet could not sort or sum the
            // column.
            QCOMPARE(
                cells.value(QLatin1String("B2")).toObject().value(QLatin1String("kind")).toString(),
                QStringLiteral("number"));
            const auto header = [&](const char *cell) {
                return cells.value(QLatin1String(cell))
                    .toObject()
                    .value(QLatin1String("value"))
                    .toString();
            };
            QCOMPARE(header("K1"), QStringLiteral("意图"));
            QCOMPARE(header("L1"), QStringLiteral("状态"));
        }
        const QStringList expected =
            chosen ? QStringList{QStringLiteral("手机"), QStringLiteral("手机壳")} : Shown();
        QCOMPARE(keywords, expected);
        QCOMPARE(keywords.size(), chosen ? 2 : 5);
        // Said whole in the tooltip, and as far as the label is wide, the file's name in sight.
        const auto *exported = Control<QLabel>("exported");
        // The file can be there before the window has been told, so the label is waited for. The
        // checks below can then read it once.
        QTRY_COMPARE(exported->toolTip(),
                     QStringLiteral("已保存到 ") + QDir::toNativeSeparators(path));
        QVERIFY2(exported->text().endsWith(QFileInfo(path).fileName()),
                 qPrintable(exported->text()));
        QVERIFY(exported->fontMetrics().horizontalAdvance(exported->text()) <=
                exported->contentsRect().width());
    }

    void doubleClickOrEnterChoosesTheKeyword()
    {
        QSignalSpy chosen(m_window.get(), &LibraryWindow::KeywordChosen);
        const QModelIndex phone = Table()->model()->index(RowOf("手机"), 0);
        // A double-click: a click, then the second press that Qt reports as a double-click.
        const QPoint at = Table()->visualRect(phone).center();
        // A click alone must not choose the keyword: after the click and the double-click the
        // signal has come once, not twice.
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(chosen.size(), 1);
        // The signal carries the keyword as GBK bytes, not as Unicode text, so it is compared with
        // the encoded form.
        QCOMPARE(chosen[0][0].toByteArray(), QByteArray::fromStdString(Gbk("手机")));

        // Enter acts on the current row, which SelectRows does not set, hence setCurrentIndex.
        Table()->setCurrentIndex(Table()->model()->index(RowOf("手机壳"), 0));
        QTest::keyClick(Table(), Qt::Key_Return);
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen[1][0].toByteArray(), QByteArray::fromStdString(Gbk("手机壳")));
    }

    void oneChosenKeywordShowsItsMeasuredIndexOverTheRuns()
    {
        const QChartView *view = Control<QChartView>("trendView");
        QVERIFY(view->isHidden());
        // Gives no points while the chart has no series yet, so the lambda can be polled before
        // the trend has been read.
        const auto points = [view] {
            const auto *series = qobject_cast<QXYSeries *>(view->chart()->series().value(0));
            return series ? series->points() : QList<QPointF>();
        };
        SelectRows({RowOf("汽车报价")});
        QTRY_VERIFY(!view->isHidden());
        // One point for each run that measured the keyword, in order of time: 1200 on 1 March and
        // 1500 on 5 March.
        QTRY_COMPARE(points().size(), 2);
        QCOMPARE(points()[0].y(), 1200.0);
        QCOMPARE(points()[1].y(), 1500.0);
        // The time axis spans the points and no more.
        const auto *time =
            qobject_cast<QDateTimeAxis *>(view->chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(time);
        QCOMPARE(time->min().toMSecsSinceEpoch(), qint64(points()[0].x()));
        QCOMPARE(time->max().toMSecsSinceEpoch(), qint64(points()[1].x()));
        // 手机 was found by the newer run only.
        SelectRows({RowOf("手机")});
        QTRY_COMPARE(points().size(), 1);
        // The trend is for a single keyword, so a second chosen row hides it at once, without a
        // read to wait for.
        SelectRows({RowOf("手机"), RowOf("汽车")});
        QVERIFY(view->isHidden());
    }

    // Each distinct time is labelled once, with no more digits than telling them apart takes,
    // and the axis spans the points (a lone point, or points seconds apart, get room around).
    void theTimeAxisLabelsEachTimeOnce_data()
    {
        QTest::addColumn<QList<qint64>>("offsets");  // seconds after the first run
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("spansThePoints");
        // Points 90 and 200 seconds apart still need seconds in their labels, since ticks between
        // them may fall within the same minute.
        QTest::newRow("minutes apart")
            << QList<qint64>{0, 90, 200} << QStringLiteral("MM-dd HH:mm:ss") << false;
        QTest::newRow("seconds apart")
            << QList<qint64>{0, 4, 9} << QStringLiteral("MM-dd HH:mm:ss") << false;
        QTest::newRow("an hour") << QList<qint64>{0, 1800, 3600} << QStringLiteral("MM-dd HH:mm")
                                 << true;
        QTest::newRow("days") << QList<qint64>{0, 86400, 9 * 86400} << QStringLiteral("MM-dd")
                              << true;
        // 320 days after 1 March 2026 is 15 January 2027, so month and day alone would no longer
        // say which year is meant.
        QTest::newRow("over a new year")
            << QList<qint64>{0, 320 * 86400} << QStringLiteral("yyyy-MM-dd") << true;
        QTest::newRow("one run") << QList<qint64>{0} << QStringLiteral("MM-dd HH:mm") << false;
    }

    void theTimeAxisLabelsEachTimeOnce()
    {
        QFETCH(QList<qint64>, offsets);
        QFETCH(QString, format);
        QFETCH(bool, spansThePoints);
        IndexTrendView view;
        // A time that lies on no round minute or hour: an axis that rounded its ends would miss it
        // and fail the exact comparisons below.
        const QDateTime first(QDate(2026, 3, 1), QTime(3, 31, 12));
        // The offsets of a data row must rise, because the last point is taken for the latest one
        // below. The index values only vary a little, 106 for an offset of 90, and play no part in
        // the checks.
        std::vector<IndexPoint> points;
        for (const qint64 offset : offsets)
            points.push_back({first.addSecs(offset), 100 + offset % 7});
        view.Show(QStringLiteral("手机"), points);
        const auto *time =
            qobject_cast<QDateTimeAxis *>(view.chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(time);
        QCOMPARE(time->format(), format);
        const QStringList labels = TimeLabels(time);
        // A label that occurs twice makes the set smaller than the list.
        QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
        // This holds for every data row; where the axis gets room around the points its ends may
        // lie further out, so the exact ends are compared only for the others.
        QVERIFY(time->min() <= first && time->max() >= points.back().started);
        if (spansThePoints) {
            QCOMPARE(time->min(), first);
            QCOMPARE(time->max(), points.back().started);
        }
    }

    // The tool row is as high as its buttons; the panes take the rest, and the keyword table
    // most of it, beside the trend too.
    void theTableTakesTheHeight()
    {
        const auto *content = Control<QSplitter>("content");
        const auto *reload = Control<QPushButton>("reload");
        // The lower edge of the button in the window's coordinates. Together with the top of the
        // panes it gives the gap between them, which may be 12 pixels at most, as may the room
        // left under the panes.
        const int toolRow = reload->mapTo(m_window.get(), QPoint(0, reload->height())).y();
        const int top = content->mapTo(m_window.get(), QPoint(0, 0)).y();
        QVERIFY2(top - toolRow <= 12, qPrintable(QString::number(top - toolRow)));
        QVERIFY(m_window->height() - (top + content->height()) <= 12);
        // Six tenths in whole numbers: a window 700 pixels high needs a table of at least 420.
        QVERIFY2(
            Table()->height() >= m_window->height() * 6 / 10,
            qPrintable(QStringLiteral("%1 of %2").arg(Table()->height()).arg(m_window->height())));
        SelectRows({RowOf("汽车报价")});
        const auto *trend = Control<QWidget>("trendView");
        QTRY_VERIFY(trend->isVisible());
        QVERIFY(Table()->height() > trend->height());
        QVERIFY(trend->height() >= trend->minimumHeight());
    }

    // At a small size as at a large one the filter bar's rows fit: the bounds show eight digits,
    // the words field a short phrase, and no control is pressed beyond the bar.
    void theFilterBarFitsAtEverySize_data()
    {
        QTest::addColumn<QSize>("size");
        // An empty QSize is not valid, so this row leaves the window at the size it opens with.
        QTest::newRow("default") << QSize();
        QTest::newRow("large") << QSize(1500, 900);
        QTest::newRow("small") << QSize(1000, 650);
    }
    void theFilterBarFitsAtEverySize()
    {
        QFETCH(QSize, size);
        if (size.isValid())
            m_window->resize(size);
        // The trend is brought up first, because it takes room from the table.
        SelectRows({RowOf("汽车报价")});
        QTRY_VERIFY(Control<QWidget>("trendView")->isVisible());
        // Lets the layout that the resize and the trend asked for take place before anything is
        // measured.
        QCoreApplication::processEvents();
        const auto *bar = Control<QWidget>("filterBar");
        QVERIFY2(
            bar->minimumSizeHint().width() <= bar->width(),
            qPrintable(
                QStringLiteral("%1 in %2").arg(bar->minimumSizeHint().width()).arg(bar->width())));
        for (const char *name : {"minIndex", "maxIndex", "minPages", "maxPages"}) {
            const auto *edit = Control<QLineEdit>(name);
            QVERIFY2(edit->width() >= edit->fontMetrics().horizontalAdvance(QString(8, u'0')) + 8,
                     name);
        }
        const auto *words = Control<QLineEdit>("words");
        QVERIFY(words->width() >= words->fontMetrics().horizontalAdvance(QString(6, u'字')));
        const QRect inside = bar->rect();
        for (const QWidget *control : bar->findChildren<QWidget *>()) {
            // findChildren also gives the children of the controls, such as the parts of a combo
            // box. A geometry is relative to the parent, so it can be compared with the bar's
            // rectangle for direct children only.
            if (control->isVisible() && control->parentWidget() == bar)
                QVERIFY2(inside.contains(control->geometry()), qPrintable(control->objectName()));
        }
        // The table keeps more of the height than the trend.
        QVERIFY(Table()->height() > Control<QWidget>("trendView")->height());
        // The runs' times are not cut where their pane gives way to the filter bar.
        for (int row = 0; row < Runs()->model()->rowCount(); ++row)
            QVERIFY(Runs()->horizontalHeader()->sectionSize(0) >=
                    Runs()->fontMetrics().horizontalAdvance(RunCell(row, 0)));
    }

    // Every column but the last is as wide as its header and its cells, and widens when a wider
    // keyword comes; the keyword column is wide from the start.
    void columnsFitTheirCells()
    {
        const auto fits = [this](const QTableView *view) {
            const QHeaderView *header = view->horizontalHeader();
            // The position is a visual one, turned into the logical column, because a column can
            // be moved. That last column is stretched over the room left and says nothing about
            // fitting.
            const int last = header->logicalIndex(header->count() - 1);
            for (int column = 0; column < header->count(); ++column) {
                if (view->isColumnHidden(column) || column == last)
                    continue;
                // Measured on the text as shown, starting from the header, so that a column with
                // short cells still has room for its name.
                int widest = view->fontMetrics().horizontalAdvance(
                    view->model()->headerData(column, Qt::Horizontal).toString());
                for (int row = 0; row < view->model()->rowCount(); ++row)
                    widest = std::max(widest,
                                      view->fontMetrics().horizontalAdvance(
                                          view->model()->index(row, column).data().toString()));
                if (header->sectionSize(column) < widest)
                    return false;
            }
            return true;
        };
        QVERIFY(fits(Table()));
        QVERIFY(fits(Runs()));
        const int keyword = Table()->horizontalHeader()->sectionSize(int(KeywordColumn::Keyword));
        // Ten characters, although the longest keyword of the fixture has four: the width cannot
        // come from the cells alone.
        QVERIFY(keyword >= Table()->fontMetrics().horizontalAdvance(QString(10, u'字')));
        {
            LibraryWriter writer(m_path);
            // Gives both lists something wider than before: a long keyword and nine-digit values
            // for the table, and a count of 123456 for the runs.
            const RunId run = writer.BeginRun({.seed = Gbk("长"), .engines = {Engine::Baidu}});
            writer.AddRecord(
                run,
                Found(Engine::Baidu, 1, "很长很长很长很长很长很长的关键字", 123456789, 987654321));
            writer.EndRun(run, RunOutcome::Completed, {123456, 0, 0, 1});
            writer.Flush();
        }
        Control<QPushButton>("reload")->click();
        QTRY_VERIFY(RowOf("很长很长很长很长很长很长的关键字") >= 0 && Settled());
        QVERIFY(fits(Table()));
        // The runs are polled, as their columns may be fitted later than the table has settled.
        QTRY_VERIFY(fits(Runs()));
    }

    // The size, the split and the columns sized by hand come back in the next window; the
    // others are fitted anew.
    void theNextWindowOpensAsTheUserLeftIt()
    {
        m_window->resize(780, 540);
        auto *content = Control<QSplitter>("content");
        content->setSizes({300, 400});
        QHeaderView *header = Table()->horizontalHeader();
        header->resizeSection(int(KeywordColumn::Engines), 140);
        // This column is not touched by hand. The next window shows the same cells, so fitting it
        // anew must give the same width.
        const int fitted = header->sectionSize(int(KeywordColumn::IndexValue));
        // Read back rather than taken as 300 and 400, because a splitter scales the sizes it is
        // given to the room it has.
        const QList<int> split = content->sizes();
        // The trend made taller by its handle, as a user drags it.
        SelectRows({RowOf("汽车报价")});
        const auto *trend = Control<QWidget>("trendView");
        QTRY_VERIFY(trend->isVisible());
        // Handle 1 lies between the table and the trend; a splitter's handle 0 is always hidden.
        // Dragging it up by 30 pixels gives the trend below it more height.
        QSplitterHandle *handle = Control<QSplitter>("tableAndTrend")->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip - QPoint(0, 30));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(0, 30));
        const int trendHeight = trend->height();
        QVERIFY2(trendHeight > trend->minimumHeight(), qPrintable(QString::number(trendHeight)));
        // Closed before the next window is built, so that the layout is saved by the time it is
        // read.
        m_window->close();

        LibraryWindow next(m_path);
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        auto *table = next.findChild<QTableView *>(QStringLiteral("keywords"));
        QTRY_VERIFY(table->model()->rowCount() > 0);
        QCOMPARE(next.size(), QSize(780, 540));
        QCOMPARE(next.findChild<QSplitter *>(QStringLiteral("content"))->sizes(), split);
        QCOMPARE(table->horizontalHeader()->sectionSize(int(KeywordColumn::Engines)), 140);
        QCOMPARE(table->horizontalHeader()->sectionSize(int(KeywordColumn::IndexValue)), fitted);
        // RowOf reads the table of the first window, which is closed but still exists. Its row
        // fits here because both windows show the same library in the same order.
        table->selectionModel()->select(table->model()->index(RowOf("汽车报价"), 0),
                                        QItemSelectionModel::ClearAndSelect |
                                            QItemSelectionModel::Rows);
        const auto *nextTrend = next.findChild<QWidget *>(QStringLiteral("trendView"));
        QTRY_VERIFY(nextTrend->isVisible());
        QCOMPARE(nextTrend->height(), trendHeight);
        // Kept where the chosen library is kept, under a group of its own.
        QSettings settings(QCoreApplication::applicationName());
        QVERIFY(settings.childGroups().contains(QStringLiteral("libraryWindow")));
        // The file also holds the chosen library's address: nobody else's to read.
        constexpr QFile::Permissions kOthers =
            QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        // The mask holds the read and write bits of the group and of others, and none of them may
        // be set. The owner's bits are not looked at.
        QCOMPARE(QFile::permissions(settings.fileName()) & kOthers, QFile::Permissions());
    }

    void deletingRunsAsksAndKeepsTheOthersAndTheRunning()
    {
        auto *remove = Control<QPushButton>("deleteRuns");
        QVERIFY(!remove->isEnabled());
        ChooseRun(3);
        QVERIFY2(!remove->isEnabled(), "a running run cannot be deleted");
        // The running 电脑 stays chosen and 手机 is added. One run that can be deleted is enough to
        // enable the button, and the question below counts 1, not 2.
        ChooseRun(1, QItemSelectionModel::Select);
        QVERIFY(remove->isEnabled());
        SeenBox box;
        AnswerYes(box);
        remove->click();
        QCOMPARE(box.caption, QStringLiteral("提示："));
        QCOMPARE(box.text, kConfirmDeleteRunsText.arg(1));
        // 全部, 汽车 and 电脑 remain: the running run was chosen too, but not deleted.
        QTRY_COMPARE(Runs()->model()->rowCount(), 3);
        ChooseRun(0);
        // 手机 and 手机壳 went with their run. 汽车报价 stays, because the older run had found it too.
        QTRY_COMPARE(
            Sorted(Shown()),
            Sorted({QStringLiteral("汽车"), QStringLiteral("汽车报价"), QStringLiteral("二手车")}));

        // No is no.
        ChooseRun(1);
        MessageBox::SetNextAnswer(QMessageBox::No);
        remove->click();
        // The number of runs is expected not to change, and polling would accept it at once. The
        // pause gives a wrong deletion time to show.
        QTest::qWait(100);
        QCOMPARE(Runs()->model()->rowCount(), 3);
    }

    // 重试失败 is for one ended run that left something to retry: a failed keyword, or a failed
    // page, which no count shows; not for a clean run, a running one or 全部.
    void retryIsEnabledOnlyForARunThatLeftSomethingToRetry()
    {
        {
            LibraryWriter writer(m_path);
            const RunId run =
                writer.BeginRun({.started = QDateTime(QDate(2026, 3, 9), QTime(10, 0)),
                                 .seed = Gbk("平板"),
                                 .engines = {Engine::Baidu}});
            writer.AddRecord(run, Found(Engine::Baidu, 1, "平板电脑", 600, 60));
            // The same keyword as the listed record, but with a failed page instead of a failed
            // index. The run ends with 0 failures, so its failure column shows 0 although there is
            // something to retry.
            ResultRecord page = Failed("平板电脑");
            page.failedLookup = Lookup::Page;
            writer.AddRecord(run, page);
            writer.EndRun(run, RunOutcome::Completed, {1, 0, 0, 3});
            writer.Flush();
        }
        m_window->Refresh();
        QTRY_COMPARE(Runs()->model()->rowCount(), 5);
        QCOMPARE(RunCell(1, 1), QStringLiteral("平板"));
        QCOMPARE(RunCell(1, 6), QStringLiteral("0"));
        auto *retry = Control<QPushButton>("retryRun");
        // 全部, 平板 (a failed page), 手机 (clean), 汽车 (a failed keyword), 电脑 (running).
        const std::pair<int, bool> rows[] = {{0, false}, {1, true},  {2, false},
                                             {3, true},  {4, false}, {2, false}};
        // The clean run comes twice, after the run with a failed page and after the running one,
        // so the button must follow each choice and keep nothing of the last.
        for (const auto &[row, enabled] : rows) {
            ChooseRun(row);
            // The button's answer comes before the keywords chosen with it.
            QTRY_VERIFY(Settled());
            QVERIFY2(retry->isEnabled() == enabled, qPrintable(RunCell(row, 1)));
        }
    }

    // Once the chosen run is deleted, the table shows at once what the choice left (all runs)
    // found, not an empty table until 刷新.
    void deletingTheChosenRunShowsTheRemainingKeywords()
    {
        ChooseRun(1);
        // Makes sure that the keywords of the run about to be deleted are on show first; otherwise
        // the change afterwards would prove nothing.
        QTRY_VERIFY(RowOf("手机壳") >= 0 && Settled());
        SeenBox box;
        AnswerYes(box);
        Control<QPushButton>("deleteRuns")->click();
        QTRY_COMPARE(Runs()->model()->rowCount(), 3);
        // With its run gone the choice falls back to 全部, and the keywords of the remaining runs
        // follow below.
        QVERIFY(Runs()->selectionModel()->isRowSelected(0, {}));
        QTRY_COMPARE(
            Sorted(Shown()),
            Sorted({QStringLiteral("汽车"), QStringLiteral("汽车报价"), QStringLiteral("二手车")}));
    }

    // Runs that another machine writes into a shared library: read again by 刷新, or F5.
    void reloadShowsARunAnotherWriterWrote()
    {
        // The window is not told of this writer through Follow, so it behaves like one on another
        // machine.
        LibraryWriter other(m_path);
        const RunId run = other.BeginRun({.seed = Gbk("平板"), .engines = {Engine::Baidu}});
        other.AddRecord(run, Found(Engine::Baidu, 0, "平板", 600, 60));
        other.EndRun(run, RunOutcome::Completed, {1, 0, 0, 2});
        other.Flush();
        // After the pause the list still has its 4 rows: nothing is read again unasked, so the
        // fifth row below is the work of the key.
        QTest::qWait(100);
        QCOMPARE(Runs()->model()->rowCount(), 4);
        // A key shortcut works in the active window only.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window.get(), Qt::Key_F5);
        QTRY_COMPARE(Runs()->model()->rowCount(), 5);
        QCOMPARE(RunCell(1, 1), QStringLiteral("平板"));
        QTRY_VERIFY(RowOf("平板") >= 0 && Settled());

        // The button does the same.
        const RunId later = other.BeginRun({.seed = Gbk("耳机"), .engines = {Engine::Baidu}});
        // A run that found nothing is listed all the same.
        other.EndRun(later, RunOutcome::Completed, {0, 0, 0, 1});
        other.Flush();
        Control<QPushButton>("reload")->click();
        QTRY_COMPARE(Runs()->model()->rowCount(), 6);
    }

    // Runs of another user or machine are named in the question with their makers; only the
    // chosen runs go, the others' that were not chosen stay.
    void deletingOthersRunsNamesTheirMakers()
    {
        LibraryWriter writer(m_path);
        std::vector<RunId> others;
        // The days rise from 1 to 3 April, later than the fixture's runs, which puts 音箱, 耳机 and 平板
        // in rows 1 to 3 and 手机 in row 4.
        int day = 0;
        for (const char *seed : {"平板", "耳机", "音箱"}) {
            others.push_back(
                writer.BeginRun({.started = QDateTime(QDate(2026, 4, ++day), QTime(10, 0)),
                                 .seed = Gbk(seed),
                                 .engines = {Engine::Baidu}}));
            writer.EndRun(others.back(), RunOutcome::Completed, {0, 0, 0, 1});
        }
        // The runs have to be in the file before the second connection updates them there.
        writer.Flush();
        {
            // As other machines would have written them.
            QSqlDatabase raw =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            raw.setDatabaseName(m_path);
            QVERIFY(raw.open());
            QSqlQuery update(raw);
            QVERIFY(update.prepare(QStringLiteral(
                "UPDATE runs SET machine = :machine, user_name = :user WHERE id = :id")));
            const std::pair<const char *, const char *> makers[] = {
                {"pc-2", "li"}, {"pc-3", "wang"}, {"pc-2", "li"}};
            // Makers and runs are paired by position: 平板 and 音箱 go to li, 耳机 to wang.
            for (std::size_t i = 0; i < others.size(); ++i) {
                update.bindValue(QStringLiteral(":machine"), QLatin1String(makers[i].first));
                update.bindValue(QStringLiteral(":user"), QLatin1String(makers[i].second));
                update.bindValue(QStringLiteral(":id"), qint64(others[i]));
                QVERIFY2(update.exec(), qPrintable(update.lastError().text()));
            }
        }
        // Done after the block, when the database and the query that used the connection are gone;
        // Qt warns about a connection that is removed while still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        m_window->Refresh();
        QTRY_COMPARE(Runs()->model()->rowCount(), 7);
        // Newest first: 音箱 (li@pc-2), 耳机 (wang@pc-3), 平板 (li@pc-2), then this user's 手机.
        QCOMPARE(RunCell(2, 8), QStringLiteral("wang@pc-3"));
        ChooseRun(2);
        ChooseRun(3, QItemSelectionModel::Select);
        ChooseRun(4, QItemSelectionModel::Select);
        SeenBox box;
        AnswerYes(box);
        Control<QPushButton>("deleteRuns")->click();
        // Three runs are chosen and two of them are others'. Each maker is named once, li before
        // wang, although wang's run stands higher in the list.
        QCOMPARE(box.text,
                 kConfirmDeleteOthersRunsText.arg(QStringLiteral("3"), QStringLiteral("2"),
                                                  QStringLiteral("li@pc-2、wang@pc-3")));
        QTRY_COMPARE(Runs()->model()->rowCount(), 4);
        QStringList seeds;
        for (int row = 1; row < 4; ++row)
            seeds << RunCell(row, 1);
        QCOMPARE(
            seeds,
            (QStringList{QStringLiteral("音箱"), QStringLiteral("汽车"), QStringLiteral("电脑")}));
        // li's other run was not chosen and is still there: runs are deleted one by one, not by
        // maker.
        QCOMPARE(RunCell(1, 8), QStringLiteral("li@pc-2"));
    }

    void theDeleteQuestionCountsOthersRuns_data()
    {
        QTest::addColumn<std::vector<RunMaker>>("makers");
        QTest::addColumn<QString>("expected");
        // Machine first, then user, while the text names them the other way round, as
        // user@machine.
        const RunMaker self{QStringLiteral("pc-1"), QStringLiteral("zhang")};
        QTest::newRow("all mine") << std::vector<RunMaker>{self, self}
                                  << kConfirmDeleteRunsText.arg(QStringLiteral("2"));
        // The same user on another machine counts as someone else: only a maker equal in both
        // parts is one's own.
        QTest::newRow("mine on another machine")
            << std::vector<RunMaker>{self, {QStringLiteral("pc-9"), QStringLiteral("zhang")}}
            << kConfirmDeleteOthersRunsText.arg(QStringLiteral("2"), QStringLiteral("1"),
                                                QStringLiteral("zhang@pc-9"));
        // Two runs without a maker count as two of others', but the unknown maker is named only
        // once.
        QTest::newRow("made before makers were kept")
            << std::vector<RunMaker>{{}, {}}
            << kConfirmDeleteOthersRunsText.arg(QStringLiteral("2"), QStringLiteral("2"),
                                                kUnknownMakerText);
        // A name holding %1 is named as it is.
        QTest::newRow("percent in a name")
            << std::vector<RunMaker>{{QStringLiteral("pc%1"), QStringLiteral("li")}}
            << kConfirmDeleteOthersRunsText.arg(QStringLiteral("1"), QStringLiteral("1"),
                                                QStringLiteral("li@pc%1"));
    }

    void theDeleteQuestionCountsOthersRuns()
    {
        QFETCH(std::vector<RunMaker>, makers);
        QFETCH(QString, expected);
        QCOMPARE(RunDeleteQuestion(makers, {QStringLiteral("pc-1"), QStringLiteral("zhang")}),
                 expected);
    }

    void theWindowFollowsTheWriterDuringAndAfterARun()
    {
        LibraryWriter writer(m_path);
        // The writer is a local and ends with this test, while the window lives until cleanup: the
        // window must bear that the writer it follows goes first.
        m_window->Follow(&writer);
        const RunId run = writer.BeginRun({.seed = Gbk("新车"), .engines = {Engine::Baidu}});
        writer.AddRecord(run, Found(Engine::Baidu, 0, "新车", 900, 90));
        // During the run: the run and what it found so far, without reopening.
        QTRY_COMPARE(Runs()->model()->rowCount(), 5);
        QCOMPARE(RunCell(1, 3), QStringLiteral("进行中"));
        QTRY_VERIFY(RowOf("新车") >= 0);
        writer.AddRecord(run, Found(Engine::Baidu, 1, "新车报价", 100, 9));
        // The run's row changes in place to 被拒绝 and its count becomes 2, without Refresh or a
        // click on the button.
        writer.EndRun(run, RunOutcome::Refused, {2, 0, 0, 4});
        QTRY_COMPARE(RunCell(1, 3), QStringLiteral("被拒绝"));
        QCOMPARE(RunCell(1, 4), QStringLiteral("2"));
        QTRY_VERIFY(RowOf("新车报价") >= 0);
        // The run that just ended can be deleted.
        ChooseRun(1);
        QVERIFY(Control<QPushButton>("deleteRuns")->isEnabled());
    }

    // Outside text holding "%1", "%2" and "%2F" reads as it was found: the seed in the run list,
    // the refusal's address in the status cell.
    void percentSignsInASeedAndAnAddressStayAsFound()
    {
        {
            LibraryWriter writer(m_path);
            const RunId run =
                writer.BeginRun({.seed = Gbk("打折%2促销%1"), .engines = {Engine::Baidu}});
            ResultRecord refused = Failed("促销%2F");
            // When QString::arg calls are chained, a %1 or %2 inside an inserted text is taken for
            // a place to fill by the next call. The address holds both, and so does the seed
            // above.
            refused.cause = FailureCause{
                FailureKind::RedirectedAway, 0, "http://verify.example/a%2Fb%1?u=%2", {}};
            writer.AddRecord(run, refused);
            writer.EndRun(run, RunOutcome::Refused, {0, 0, 1, 1});
            writer.Flush();
        }
        m_window->Refresh();
        QTRY_COMPARE(RunCell(1, 1), QStringLiteral("打折%2促销%1"));
        Control<QCheckBox>("showUnlisted")->setChecked(true);
        QTRY_VERIFY(RowOf("促销%2F") >= 0 && Settled());
        QVERIFY2(Cell("促销%2F", KeywordColumn::Status)
                     .endsWith(QStringLiteral("http://verify.example/a%2Fb%1?u=%2）")),
                 qPrintable(Cell("促销%2F", KeywordColumn::Status)));
    }

    void aSlowReadDoesNotHoldTheWindow()
    {
        // The window has to let go of the file, or the lock below could not be had.
        m_window.reset();
        {
            // Another program holds the library alone: every read waits for it.
            QSqlDatabase held =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("held"));
            held.setDatabaseName(m_path);
            // Without a timeout a BEGIN that meets a lock fails at once, and the polling below
            // tries again while events go on being processed.
            held.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY(held.open());
            QSqlQuery lock(held);
            QVERIFY(lock.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
            // The closed window's reader lets go of the file once its thread has ended.
            // A BEGIN that met the lock stays open.
            const auto take = [&lock] {
                if (lock.exec(QStringLiteral("BEGIN EXCLUSIVE")))
                    return true;
                lock.exec(QStringLiteral("ROLLBACK"));
                return false;
            };
            QTRY_VERIFY(take());
            // Matches no row, so the fixture stays whole.
            QVERIFY(lock.exec(QStringLiteral("DELETE FROM runs WHERE 0")));
            m_window = std::make_unique<LibraryWindow>(m_path);
            m_window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
            // The window answers meanwhile and says that it is loading.
            QTest::qWait(300);
            QCOMPARE(State(), kLoadingText);
            // Both are asked for while the first read is still held up. The controls must take the
            // input at once, and the label must go on saying that it is loading.
            Control<QCheckBox>("showUnlisted")->setChecked(true);
            QTest::keyClicks(Control<QLineEdit>("minIndex"), QStringLiteral("1"));
            QCOMPARE(Control<QLineEdit>("minIndex")->text(), QStringLiteral("1"));
            QCOMPARE(State(), kLoadingText);
            // In exclusive locking mode a commit does not free the file. That happens when the
            // connection is closed, after this block has ended.
            QVERIFY(lock.exec(QStringLiteral("COMMIT")));
        }
        // Let go: what was last asked for shows.
        QSqlDatabase::removeDatabase(QStringLiteral("held"));
        // With unlisted keywords and an index from 1, the five listed ones and 汽车低价 with 50 show.
        // 摩托 has no measured index and falls out, so six shows that both requests were carried
        // out.
        QTRY_COMPARE(Shown().size(), 6);
        QTRY_COMPARE(State(), kKeywordCountText.arg(QStringLiteral("6")));
    }

    void unusableLibraryShowsWhyInsteadOfTheTable()
    {
        // No directory can be made under /proc, so this library can be neither opened nor created.
        LibraryWindow window(QStringLiteral("/proc/vornix-none/library.sqlite"));
        const auto *problem = window.findChild<QLabel *>(QStringLiteral("problem"));
        QVERIFY(problem);
        QTRY_VERIFY(!problem->text().isEmpty());
        // The table is not just hidden; it does not exist, which is why closing the window has no
        // layout to save.
        QVERIFY(!window.findChild<QTableView *>());
        // Closed, it keeps nothing of the panes it no longer has.
        window.show();
        window.resize(500, 400);
        window.close();
        // init has cleared the settings and m_window has not been closed, so the group could only
        // come from the window closed here.
        QVERIFY(!QSettings(QCoreApplication::applicationName())
                     .childGroups()
                     .contains(QStringLiteral("libraryWindow")));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the output of moc is included below; without it
// the class's meta-object would be missing at link time.
QTEST_MAIN(LibraryWindowTest)
#include "LibraryWindowTest.moc"
