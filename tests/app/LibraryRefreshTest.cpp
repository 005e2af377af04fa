// The library window's 更新指数 against a slow practice site: the keywords it takes (those chosen,
// or all shown after asking when they are many), its progress, its stop, and the run it leaves.
#include <memory>

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "TestSettings.h"
#include "app/LibraryWindow.h"
#include "app/LibraryWindowTexts.h"
#include "app/RefreshPanel.h"
#include "crawl/GbkText.h"
#include "dialogs/MessageBox.h"
#include "e2e/PracticeSiteProcess.h"
#include "library/LibraryView.h"
#include "library/LibraryWriter.h"

namespace {

// Each answer of the site takes this long, so that a stop comes while keywords are left.
const QString kLatencyMs = QStringLiteral("150");

// A crawl run that found `count` keywords, each listed with measured values.
void FillLibrary(LibraryWriter &writer, int count)
{
    const RunId run =
        writer.BeginRun({.seed = *ToGbk(QStringLiteral("手机")), .engines = {Engine::Baidu}});
    for (int i = 0; i < count; ++i) {
        ResultRecord record;
        record.level = 1;
        record.keyword = *ToGbk(QStringLiteral("手机配件%1").arg(i));
        record.query = record.keyword;
        record.indexValue = 100 + i;
        record.pageCount = 1000 + i;
        record.origin = {*ToGbk(QStringLiteral("手机"))};
        record.indexMeasured = record.pageCountMeasured = true;
        writer.AddRecord(run, record);
    }
    writer.EndRun(run, RunOutcome::Completed, {count, 0, 0, 2 * count});
    writer.Flush();
}

}  // namespace

class LibraryRefreshTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_settings;
    PracticeSiteProcess m_site{
        QStringLiteral(PRACTICE_SITE), 7, {QStringLiteral("--latency-ms"), kLatencyMs}};
    std::unique_ptr<LibraryWriter> m_writer;
    std::unique_ptr<LibraryWindow> m_window;

    QPushButton *Button(const char *name) const
    {
        return m_window->findChild<QPushButton *>(QLatin1String(name));
    }
    QString Progress() const
    {
        // Whole in the tooltip; the label shows what fits.
        return m_window->findChild<QLabel *>(QStringLiteral("refreshProgress"))->toolTip();
    }
    QTableView *Table(const char *name) const
    {
        return m_window->findChild<QTableView *>(QLatin1String(name));
    }

    void Open(int keywords)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) +
                                            QStringLiteral(".sqlite"));
        m_writer = std::make_unique<LibraryWriter>(path);
        FillLibrary(*m_writer, keywords);
        m_window = std::make_unique<LibraryWindow>(path);
        m_window->Follow(m_writer.get());
        m_window->EnableRefresh(m_writer.get(), m_site.SitesServed(),
                                [] { return std::string("0"); });
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_COMPARE(Table("keywords")->model()->rowCount(), keywords);
        new QAbstractItemModelTester(Table("runs")->model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_window.get());
    }

private Q_SLOTS:
    void initTestCase()
    {
        KeepSettingsIn(m_settings.path());
        QVERIFY2(m_site.IsServing(), m_site.Banner().constData());
    }
    void cleanup()
    {
        m_window.reset();
        m_writer.reset();
    }
    void cleanupTestCase() { QCOMPARE(m_site.Stop(), 0); }

    void stopEndsTheRecheckAfterTheRequestUnderWay()
    {
        Open(20);
        const QSize size = m_window->size();
        QTest::mouseClick(Button("refresh"), Qt::LeftButton);
        QVERIFY(!Button("refresh")->isEnabled());
        QTRY_VERIFY2(Progress().startsWith(QStringLiteral("已查 2 / 20 · 更新 2 · 失败 0")),
                     qPrintable(Progress()));
        // The progress shows in the room beside the buttons: the window keeps its size.
        QCOMPARE(m_window->size(), size);
        QVERIFY(m_window->minimumSizeHint().width() <= size.width());
        // And whole, at the window's first size.
        const auto *progress = m_window->findChild<QLabel *>(QStringLiteral("refreshProgress"));
        QTRY_COMPARE(progress->text(), progress->toolTip());
        // The README's picture, when asked for: the window well into the re-check, its run
        // listed and the first keyword's trend shown; the test ends there.
        if (const QString shot = qEnvironmentVariable("VORNIX_REFRESH_SHOT"); !shot.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(Table("runs")->model()->rowCount(), 3, 10000);
            Table("keywords")->selectRow(0);
            QTRY_VERIFY(Progress().startsWith(QStringLiteral("已查 12 / 20")));
            QVERIFY(m_window->grab().save(shot));
            QSKIP("the picture is taken");
        }
        QTest::mouseClick(Button("stopRefresh"), Qt::LeftButton);
        QTRY_VERIFY(Button("refresh")->isEnabled());
        const QString stopped = Progress();
        // A keyword or two more, whose requests were under way, and no further.
        const int done = stopped.section(QLatin1Char(' '), 1, 1).toInt();
        QVERIFY2(done >= 2 && done <= 4, qPrintable(stopped));
        QVERIFY2(stopped.contains(QStringLiteral("更新 %1").arg(done)), qPrintable(stopped));
        // The re-check is a run of its own, newest, shown as 更新 and stopped.
        QTRY_COMPARE(Table("runs")->model()->index(1, 7).data().toString(), kRefreshKindText);
        QTRY_COMPARE(Table("runs")->model()->index(1, 3).data().toString(), kStoppedText);
        QCOMPARE(Table("runs")->model()->index(2, 7).data().toString(), kCrawlKindText);
    }

    void chosenKeywordsAreRecheckedAndManyAreAskedAbout()
    {
        Open(int(RefreshPanel::kAskAbove) + 1);
        // None chosen: all shown, which are many, read off the window's thread meanwhile;
        // declined, nothing starts.
        MessageBox::SetNextAnswer(QMessageBox::No);
        QTest::mouseClick(Button("refresh"), Qt::LeftButton);
        QVERIFY(!Button("refresh")->isEnabled());
        QTRY_VERIFY(Button("refresh")->isEnabled());
        QVERIFY(Progress().isEmpty());

        QItemSelectionModel *selection = Table("keywords")->selectionModel();
        for (const int row : {0, 3})
            selection->select(Table("keywords")->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::mouseClick(Button("refresh"), Qt::LeftButton);
        QTRY_VERIFY2(
            Progress().startsWith(QStringLiteral("已查 2 / 2 · 更新 2 · 失败 0 · 被拒绝 0")),
            qPrintable(Progress()));
        QTRY_VERIFY(Button("refresh")->isEnabled());
        QTRY_COMPARE(Table("runs")->model()->index(1, 3).data().toString(), kCompletedText);
    }
};

QTEST_MAIN(LibraryRefreshTest)
#include "LibraryRefreshTest.moc"
