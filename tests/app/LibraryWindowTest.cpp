#include <memory>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXYSeries>

#include "app/LibraryWindow.h"
#include "app/LibraryWindowTexts.h"
#include "crawl/GbkText.h"
#include "library/LibraryWriter.h"
#include "results/XlsxSheet.h"

namespace {

std::string Gbk(const char *utf8)
{
    return *ToGbk(QString::fromUtf8(utf8));
}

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

// Two runs: an older one for 汽车 on Baidu, a newer one for 手机 on both engines; 汽车报价 was
// found by both, 汽车低价 only filtered. A third, oldest run has found nothing yet.
void FillLibrary(const QString &path)
{
    LibraryWriter writer(path);
    const RunId older = writer.BeginRun({.started = QDateTime(QDate(2026, 3, 1), QTime(10, 0)),
                                         .seed = Gbk("汽车"),
                                         .engines = {Engine::Baidu}});
    for (const ResultRecord &record :
         {Found(Engine::Baidu, 0, "汽车", 8800, 5000),
          Found(Engine::Baidu, 1, "汽车报价", 1200, 300),
          Found(Engine::Baidu, 1, "二手车", 500, 9000),
          Found(Engine::Baidu, 1, "汽车低价", 50, 20, RecordStatus::Filtered)})
        writer.AddRecord(older, record);
    writer.EndRun(older, RunOutcome::Completed, {3, 1, 0, 8});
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
    writer.Flush();
    QVERIFY2(!writer.Problem(), qPrintable(writer.Problem().value_or(QString())));
}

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

class LibraryWindowTest : public QObject
{
    Q_OBJECT

private:
    template <class T>
    T *Control(const char *name) const
    {
        return m_window->findChild<T *>(QString::fromLatin1(name));
    }
    QTableView *Table() const { return Control<QTableView>("keywords"); }

    // The keyword column, top to bottom.
    QStringList Shown() const
    {
        QStringList keywords;
        const QAbstractItemModel *model = Table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            keywords << model->index(row, 0).data().toString();
        return keywords;
    }

    int RowOf(const char *keyword) const
    {
        return int(Shown().indexOf(QString::fromUtf8(keyword)));
    }

    void SelectRows(std::initializer_list<int> rows) const
    {
        QItemSelectionModel *selection = Table()->selectionModel();
        selection->clearSelection();
        for (const int row : rows)
            selection->select(Table()->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    void ClickHeader(KeywordColumn column) const
    {
        QHeaderView *header = Table()->horizontalHeader();
        const int section = int(column);
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                   header->height() / 2));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<LibraryWindow> m_window;

private Q_SLOTS:
    void init()
    {
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) +
                                            QString::fromLatin1(QTest::currentDataTag()) +
                                            QStringLiteral(".sqlite"));
        FillLibrary(path);
        m_window = std::make_unique<LibraryWindow>(path);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    void runsAreListedNewestFirstUnderAll()
    {
        const QListWidget *runs = Control<QListWidget>("runs");
        QCOMPARE(runs->count(), 4);
        QCOMPARE(runs->item(0)->text(), kAllText);
        QVERIFY2(runs->item(1)->text().contains(QStringLiteral("手机  百度+搜狗  列出 3")),
                 qPrintable(runs->item(1)->text()));
        QVERIFY2(runs->item(2)->text().startsWith(QStringLiteral("2026-03-01 10:00  汽车  百度")),
                 qPrintable(runs->item(2)->text()));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("词库"));
    }

    void cellsShowTheValuesForPeople()
    {
        const auto cell = [this](const char *keyword, KeywordColumn column) {
            return Table()->model()->index(RowOf(keyword), int(column)).data().toString();
        };
        QCOMPARE(cell("手机壳", KeywordColumn::Engines), QStringLiteral("搜狗"));
        QCOMPARE(cell("手机壳", KeywordColumn::Competition), QStringLiteral("2.86"));  // 2000 / 700
        QCOMPARE(cell("手机壳", KeywordColumn::Origin), QStringLiteral("种子"));
        QVERIFY(QRegularExpression(QStringLiteral("^2026-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                    .match(cell("手机壳", KeywordColumn::LastUpdated))
                    .hasMatch());
        QCOMPARE(cell("汽车报价", KeywordColumn::Times), QStringLiteral("2"));

        // A chosen run shows its own values.
        for (const auto &[run, index] : {std::pair{1, "1500"}, std::pair{2, "1200"}}) {
            Control<QListWidget>("runs")->setCurrentRow(run, QItemSelectionModel::ClearAndSelect);
            QCOMPARE(cell("汽车报价", KeywordColumn::IndexValue), QString::fromLatin1(index));
        }
    }

    void headerClickSortsByTheColumnAndTogglesTheDirection()
    {
        QCOMPARE(Shown().mid(0, 2), (QStringList{QStringLiteral("汽车"), QStringLiteral("手机")}));
        ClickHeader(KeywordColumn::PageCount);
        QCOMPARE(Shown().mid(0, 3),
                 (QStringList{QStringLiteral("二手车"), QStringLiteral("汽车"),
                              QStringLiteral("手机壳")}));
        ClickHeader(KeywordColumn::PageCount);
        QCOMPARE(Shown().mid(0, 3),
                 (QStringList{QStringLiteral("手机"), QStringLiteral("汽车报价"),
                              QStringLiteral("手机壳")}));
        const QModelIndex pages = Table()->model()->index(0, int(KeywordColumn::PageCount));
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
        QTest::newRow("index from") << 0 << QString() << QStringLiteral("1000") << 0 << false
                                    << list({"汽车", "汽车报价", "手机"});
        QTest::newRow("sogou") << 0 << QString() << QString() << 2 << false << list({"手机壳"});
        QTest::newRow("unlisted too") << 0 << QStringLiteral("汽车") << QString() << 0 << true
                                      << list({"汽车", "汽车报价", "汽车低价"});
        QTest::newRow("older run")
            << 2 << QString() << QString() << 0 << false << list({"汽车", "汽车报价", "二手车"});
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
        Control<QListWidget>("runs")->setCurrentRow(run, QItemSelectionModel::ClearAndSelect);
        // Typing goes through setText: QTest types only ASCII.
        Control<QLineEdit>("words")->setText(words);
        QTest::keyClicks(Control<QLineEdit>("minIndex"), minIndex);
        Control<QComboBox>("engine")->setCurrentIndex(engine);
        Control<QCheckBox>("showUnlisted")->setChecked(unlisted);
        QTRY_COMPARE(Sorted(Shown()), expected);
    }

    void ctrlCCopiesTheChosenRowsAsColumns()
    {
        SelectRows({0, 1});
        QTest::keyClick(Table(), Qt::Key_C, Qt::ControlModifier);
        const QStringList lines =
            QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].split(QLatin1Char('\t')),
                 QStringList(kKeywordColumnNames.begin(), kKeywordColumnNames.end()));
        const QStringList first = lines[1].split(QLatin1Char('\t'));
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
        if (format == Format::Excel && python.isEmpty())
            QSKIP("python3 is needed to read the workbook back and is not on the PATH");
        const QString path = m_dir.filePath(QStringLiteral("%1.%2").arg(
            chosen ? QStringLiteral("chosen") : QStringLiteral("shown"),
            format == Format::Csv ? QStringLiteral("csv") : QStringLiteral("xlsx")));
        if (chosen)
            SelectRows({RowOf("手机壳"), RowOf("手机")});
        bool answered = false;
        QTimer::singleShot(0, [&answered, path] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                dialog->selectFile(path);
                // QFileDialog makes accept() protected; QDialog's is public and reaches it.
                static_cast<QDialog *>(dialog)->accept();
                answered = true;
            }
        });
        Control<QPushButton>(format == Format::Csv ? "csvExport" : "xlsxExport")->click();
        QVERIFY(answered);

        QStringList keywords;
        if (format == Format::Csv) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY(bytes.startsWith("\xef\xbb\xbf"));
            const QStringList lines =
                QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            QCOMPARE(lines.value(0),
                     QStringList(kKeywordColumnNames.begin(), kKeywordColumnNames.end())
                         .join(QLatin1Char(',')));
            for (const QString &line : lines.mid(1))
                keywords << line.section(QLatin1Char(','), 0, 0);
        } else {
            QString error;
            const QJsonObject cells = ReadSheetCells(python, path, error);
            QVERIFY2(!cells.isEmpty(), qPrintable(error));
            for (int row = 2; cells.contains(QStringLiteral("A%1").arg(row)); ++row)
                keywords << cells.value(QStringLiteral("A%1").arg(row))
                                .toObject()
                                .value(QLatin1String("value"))
                                .toString();
            QCOMPARE(
                cells.value(QLatin1String("B2")).toObject().value(QLatin1String("kind")).toString(),
                QStringLiteral("number"));
        }
        const QStringList expected =
            chosen ? QStringList{QStringLiteral("手机"), QStringLiteral("手机壳")} : Shown();
        QCOMPARE(keywords, expected);
        QCOMPARE(keywords.size(), chosen ? 2 : 5);
    }

    void doubleClickOrEnterChoosesTheKeyword()
    {
        QSignalSpy chosen(m_window.get(), &LibraryWindow::KeywordChosen);
        const QModelIndex phone = Table()->model()->index(RowOf("手机"), 0);
        // A double-click: a click, then the second press that Qt reports as a double-click.
        const QPoint at = Table()->visualRect(phone).center();
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].toByteArray(), QByteArray::fromStdString(Gbk("手机")));

        Table()->setCurrentIndex(Table()->model()->index(RowOf("手机壳"), 0));
        QTest::keyClick(Table(), Qt::Key_Return);
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen[1][0].toByteArray(), QByteArray::fromStdString(Gbk("手机壳")));
    }

    void oneChosenKeywordShowsItsIndexOverTheRuns()
    {
        const QChartView *view = Control<QChartView>("trendView");
        QVERIFY(view->isHidden());
        const auto points = [view] {
            const auto *series = qobject_cast<QXYSeries *>(view->chart()->series().value(0));
            return series ? series->points() : QList<QPointF>();
        };
        SelectRows({RowOf("汽车报价")});
        QVERIFY(!view->isHidden());
        QCOMPARE(points().size(), 2);
        QCOMPARE(points()[0].y(), 1200.0);
        QCOMPARE(points()[1].y(), 1500.0);
        SelectRows({RowOf("手机")});
        QCOMPARE(points().size(), 1);
        SelectRows({RowOf("手机"), RowOf("汽车")});
        QVERIFY(view->isHidden());
    }

    void deletingRunsAsksAndKeepsTheOthersAndTheRunning()
    {
        auto *runs = Control<QListWidget>("runs");
        auto *remove = Control<QPushButton>("deleteRuns");
        QVERIFY(!remove->isEnabled());
        runs->setCurrentRow(3, QItemSelectionModel::ClearAndSelect);
        QVERIFY2(!remove->isEnabled(), "a running run cannot be deleted");
        runs->setCurrentRow(1, QItemSelectionModel::Select);
        QVERIFY(remove->isEnabled());
        SeenBox box;
        QTimer::singleShot(0, [&box] {
            if (auto *open = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                box = {open->windowTitle(), open->text()};
                open->button(QMessageBox::Yes)->click();
            }
        });
        remove->click();
        QCOMPARE(box.caption, QStringLiteral("提示："));
        QCOMPARE(box.text, kConfirmDeleteRunsText.arg(1));
        QCOMPARE(runs->count(), 3);
        QCOMPARE(
            Sorted(Shown()),
            Sorted({QStringLiteral("汽车"), QStringLiteral("汽车报价"), QStringLiteral("二手车")}));
    }

    void unusableLibraryShowsWhyInsteadOfTheTable()
    {
        LibraryWindow window(QStringLiteral("/proc/vornix-none/library.sqlite"));
        QVERIFY(!window.findChild<QTableView *>());
        const auto *problem = window.findChild<QLabel *>(QStringLiteral("problem"));
        QVERIFY(problem);
        QVERIFY(!problem->text().isEmpty());
    }
};

QTEST_MAIN(LibraryWindowTest)
#include "LibraryWindowTest.moc"
