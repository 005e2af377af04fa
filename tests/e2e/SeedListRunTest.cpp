// A seed list run from the real window, headless, against the practice site: stopped during its
// second seed and resumed there, with every seed's run kept in the library.
#include <algorithm>
#include <map>

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/SeedListDialog.h"
#include "app/WindowFixture.h"
#include "crawl/GbkText.h"
#include "crawl/TallyText.h"
#include "e2e/PracticeSiteProcess.h"
#include "library/LibraryView.h"

namespace {

constexpr std::uint32_t kGraphSeed = 7;
constexpr int kRunWait = 120000;

// Each seed's runs in the library by how they ended, once every run there has ended.
std::map<QString, std::vector<RunOutcome>> RunsBySeed(const QString &library)
{
    std::map<QString, std::vector<RunOutcome>> runs;
    for (const RunSummary &run : LibraryView(library).Runs())
        runs[run.seed].push_back(run.outcome);
    return runs;
}

// The windows side by side, as the README shows them.
bool SaveSideBySide(const QString &path, std::initializer_list<QWidget *> windows)
{
    constexpr int kGap = 12;
    QSize size(-kGap, 0);
    for (QWidget *window : windows)
        size = {size.width() + window->width() + kGap, std::max(size.height(), window->height())};
    QImage shot(size, QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    QPainter painter(&shot);
    int left = 0;
    for (QWidget *window : windows) {
        painter.drawPixmap(left, 0, window->grab());
        left += window->width() + kGap;
    }
    painter.end();
    return shot.save(path);
}

// Opens the window's seed list from the status bar and starts it with `seeds`.
SeedListDialog *StartList(WindowUnderTest &window, const QString &seeds)
{
    window.form->show();
    window.Control<QPushButton>("btn_seeds")->click();
    auto *list = window.form->findChild<SeedListDialog *>();
    if (!list || !list->isVisible())
        return nullptr;
    list->findChild<QPlainTextEdit *>(QStringLiteral("seedsEdit"))->setPlainText(seeds);
    list->findChild<QPushButton *>(QStringLiteral("btn_seedStart"))->click();
    return list;
}

}  // namespace

class SeedListRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_site.IsServing(), m_site.Banner().constData()); }

    void cleanupTestCase() { QCOMPARE(m_site.Stop(), 0); }

    void aStoppedListResumesAtTheSeedItStoppedAt()
    {
        QTemporaryDir dir;
        const QString library = dir.filePath(QStringLiteral("library.sqlite"));
        WindowUnderTest window(m_site.SitesServed(), library);
        // A repeat and an empty line, left out and counted.
        SeedListDialog *list = StartList(window, QStringLiteral("手机\n\n电脑\n手机\n汽车"));
        QVERIFY(list);
        auto *progress = list->findChild<QLabel *>(QStringLiteral("seedProgress"));
        auto *resume = list->findChild<QPushButton *>(QStringLiteral("btn_seedResume"));
        QCOMPARE(list->findChild<QLabel *>(QStringLiteral("seedsRead"))->text(),
                 QStringLiteral("3 个种子，去掉重复 1 行、空行 1 行"));
        QVERIFY(!window.Depth()->isEnabled());

        // Stopped once the second seed's first lines are in its list.
        QTRY_VERIFY_WITH_TIMEOUT(progress->text() == QStringLiteral("种子 2 / 3：电脑") &&
                                     window.BaiduList()->count() > 0 && window.Stop()->isEnabled(),
                                 kRunWait);
        // Set to a PNG file, the window and its list are saved there during the second seed.
        if (const QString shot = qEnvironmentVariable("VORNIX_SEED_LIST_SHOT"); !shot.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(window.BaiduList()->count() > 3, kRunWait);
            QVERIFY(SaveSideBySide(shot, {window.form.get(), list}));
        }
        list->findChild<QPushButton *>(QStringLiteral("btn_seedStop"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(resume->isEnabled(), kRunWait);
        QVERIFY2(progress->text().startsWith(QStringLiteral("已停止于种子 2 / 3：电脑")),
                 qPrintable(progress->text()));
        QVERIFY(window.Depth()->isEnabled());

        resume->click();
        QTRY_VERIFY_WITH_TIMEOUT(progress->text() == QStringLiteral("3 个种子全部查询完毕") &&
                                     window.Start()->isEnabled(),
                                 kRunWait);
        QVERIFY(!resume->isEnabled());
        // The lists hold the last seed's lines only.
        const std::string last = *ToGbk(QStringLiteral("汽车"));
        QVERIFY(!window.form->RecordsOf(Engine::Baidu).empty());
        for (const ResultRecord &record : window.form->RecordsOf(Engine::Baidu)) {
            if (record.IsResult())
                QCOMPARE(record.origin.front(), last);
        }

        // Every seed ran to its end once; the second was stopped once before.
        using Outcomes = std::vector<RunOutcome>;
        const std::map<QString, Outcomes> expected = {
            {QStringLiteral("手机"), {RunOutcome::Completed}},
            {QStringLiteral("电脑"), {RunOutcome::Completed, RunOutcome::Stopped}},
            {QStringLiteral("汽车"), {RunOutcome::Completed}},
        };
        QTRY_VERIFY_WITH_TIMEOUT(RunsBySeed(library) == expected, 10000);
    }

    // A list with a control character in a line runs nothing, and the user is told the line.
    void aControlCharacterInTheListIsRefusedWithItsLine()
    {
        QTemporaryDir dir;
        WindowUnderTest window(m_site.SitesServed(),
                               dir.filePath(QStringLiteral("library.sqlite")));
        window.form->show();
        window.Control<QPushButton>("btn_seeds")->click();
        auto *list = window.form->findChild<SeedListDialog *>();
        QVERIFY(list);
        list->findChild<QPlainTextEdit *>(QStringLiteral("seedsEdit"))
            ->setPlainText(QStringLiteral("手机\n汽") + QChar(0x1b) + QStringLiteral("车\n电脑"));
        SeenBox seen;
        CloseNextMessageBox(seen);
        list->findChild<QPushButton *>(QStringLiteral("btn_seedStart"))->click();
        QVERIFY(seen.seen);
        QVERIFY2(seen.text.startsWith(QStringLiteral("第 2 行含有控制字符")),
                 qPrintable(seen.text));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QVERIFY(window.Start()->isEnabled() && window.BaiduList()->count() == 0);
        QVERIFY(list->findChild<QPushButton *>(QStringLiteral("btn_seedStart"))->isEnabled());
    }

    // A seed during which a site refused stops the list there, and the seeds after it wait.
    void aRefusedSeedStopsTheList()
    {
        PracticeSiteProcess blocking(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                                     {QStringLiteral("--block-after"), QStringLiteral("3")});
        QVERIFY2(blocking.IsServing(), blocking.Banner().constData());
        QTemporaryDir dir;
        const QString library = dir.filePath(QStringLiteral("library.sqlite"));
        WindowUnderTest window(blocking.SitesServed(), library);
        SeedListDialog *list = StartList(window, QStringLiteral("手机\n电脑"));
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(!list->IsRunning(), kRunWait);
        const QString said = list->findChild<QLabel *>(QStringLiteral("seedProgress"))->text();
        // The note names the site itself, as the status bar does.
        const QString site = RefusingSites(window.form->Tally());
        QVERIFY(!site.isEmpty());
        QVERIFY2(
            said.startsWith(QStringLiteral("种子 1 / 2：手机 遇到%1拒绝，列表已停止").arg(site)),
            qPrintable(said));
        QVERIFY(!said.contains(QStringLiteral("状态栏")));
        QVERIFY(list->findChild<QPushButton *>(QStringLiteral("btn_seedResume"))->isEnabled());
        QVERIFY(window.Depth()->isEnabled());
        const std::map<QString, std::vector<RunOutcome>> expected = {
            {QStringLiteral("手机"), {RunOutcome::Refused}}};
        QTRY_VERIFY_WITH_TIMEOUT(RunsBySeed(library) == expected, 10000);
        QCOMPARE(blocking.Stop(), 0);
    }

private:
    // Answers slow enough that a seed takes a few seconds.
    PracticeSiteProcess m_site{QStringLiteral(PRACTICE_SITE),
                               kGraphSeed,
                               {QStringLiteral("--latency-ms"), QStringLiteral("100")}};
};

QTEST_MAIN(SeedListRunTest)
#include "SeedListRunTest.moc"
