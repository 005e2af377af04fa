// The real window and workers, headless, against the practice site: a two-engine run at depth 3
// with the filter off, then Save, with both files checked against the site's graph.
#include <algorithm>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "app/WindowFixture.h"
#include "crawl/GbkText.h"
#include "crawl/KeywordForms.h"
#include "e2e/ExpectedRun.h"
#include "e2e/PracticeSiteProcess.h"
#include "library/LibraryView.h"
#include "practice-site/FailurePlan.h"
#include "results/ResultCsv.h"

namespace {

// Given to the site processes and to the graphs and failure plan built in the tests. Both sides
// must use the same number, or the expected keywords and values would not be those the site
// serves.
constexpr std::uint32_t kGraphSeed = 7;

// A file that cannot be opened reads as empty, which SavedListFault then reports as holding 0
// lines.
std::string FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace

class WholeRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_site.IsServing(), m_site.Banner().constData()); }

    // Stop gives -1 for a site that had to be killed, so this also checks that it ended cleanly on
    // SIGTERM.
    void cleanupTestCase() { QCOMPARE(m_site.Stop(), 0); }

    void twoEngineRunAtDepthThreeIsSavedAsTheGraphSays()
    {
        const QString typed = QStringLiteral("手机");
        const std::string seed = *ToGbk(typed);
        const ExpectedRun expected = ExpectRun(PracticeGraph(kGraphSeed), seed, 3, false);
        QVERIFY(expected.baiduResults.size() > 100);
        QVERIFY(expected.sogouResults.size() > 10);

        WindowUnderTest window(m_site.SitesServed());
        window.form->show();
        window.Keyword()->setText(typed);
        window.Depth()->setText(QStringLiteral("3"));
        window.Filter()->setChecked(false);
        window.Sogou()->setChecked(true);
        window.Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(window.Start()->isEnabled(), 300000);
        QVERIFY(!window.Stop()->isEnabled());

        VerifyRecordsTravelWithTheirLines(window.BaiduList(), seed);
        VerifyRecordsTravelWithTheirLines(window.SogouList(), seed);

        VerifySavedAsExpected(window, expected);
    }

    // With a third of the answers failing, every keyword found still has one record, in the
    // order found: the failed ones skipped with their cause, and the status bar counts them.
    // After a run that a blocking site cut short, 重试失败 starts a run of its own in the library
    // that names the run it retries; the button is gone while it runs. In another library, the
    // retry names no run.
    void retryButtonStartsARetryOfTheRunThatFailed()
    {
        PracticeSiteProcess blocking(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                                     {QStringLiteral("--block-after"), QStringLiteral("5")});
        QVERIFY2(blocking.IsServing(), blocking.Banner().constData());
        QTemporaryDir dir;
        const QString library = dir.filePath(QStringLiteral("library.sqlite"));
        WindowUnderTest window(blocking.SitesServed(), library);
        // A child of a hidden window counts as not visible, so without this the check that the
        // retry button is hidden would prove nothing and the later ones would fail.
        window.form->show();
        auto *retry = window.Control<QPushButton>("btn_retry");
        QVERIFY(retry && !retry->isVisible());
        window.Keyword()->setText(QStringLiteral("手机"));
        window.Depth()->setText(QStringLiteral("2"));
        window.Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(window.Start()->isEnabled(), 120000);
        QVERIFY(retry->isVisible());

        retry->click();
        QVERIFY(!retry->isVisible());
        // Shows that the retry has begun by the time click returns, so the wait below cannot pass
        // on the idle state from before it.
        QVERIFY(!window.Start()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(window.Start()->isEnabled(), 120000);
        // Refused again, so there is still something to retry.
        QVERIFY(retry->isVisible());
        std::vector<RunSummary> runs;
        // The library is opened afresh on each try, and the assignment leaves the last reading in
        // runs for the checks below. The newest run comes first, so runs[0] is the retry and
        // runs[1] the crawl it repeats.
        QTRY_VERIFY_WITH_TIMEOUT((runs = LibraryView(library).Runs()).size() == 2 &&
                                     runs[0].outcome != RunOutcome::Running,
                                 10000);
        QCOMPARE(runs[0].kind, RunKind::Retry);
        QCOMPARE(runs[0].retryOf, std::optional<RunId>(runs[1].id));
        QCOMPARE(runs[1].kind, RunKind::Crawl);
        QVERIFY(window.BaiduList()->count() >= 2);

        // Retried after another library was chosen: kept there, naming no run of the first.
        const QString other = dir.filePath(QStringLiteral("other.sqlite"));
        window.form->UseLibrary(other);
        retry->click();
        QTRY_VERIFY_WITH_TIMEOUT(window.Start()->isEnabled(), 120000);
        QTRY_VERIFY_WITH_TIMEOUT((runs = LibraryView(other).Runs()).size() == 1 &&
                                     runs[0].outcome != RunOutcome::Running,
                                 10000);
        QCOMPARE(runs[0].kind, RunKind::Retry);
        // The run being retried is in the first library, so an id from there would name nothing in
        // this one.
        QCOMPARE(runs[0].retryOf, std::nullopt);
        // The first library still has its two runs, so the second retry was not written there as
        // well.
        QCOMPARE(LibraryView(library).Runs().size(), 2u);
        QCOMPARE(blocking.Stop(), 0);
    }

    // The practice site's passing failures: a run against keywords that fail their first answer
    // misses some, and 重试失败 recovers every one at its place in the lists, with what lies below
    // it, so that Save then writes what a clean run against the graph writes.
    void retryRecoversThePracticeSitesPassingFailures()
    {
        PracticeSiteProcess failing(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                                    {QStringLiteral("--fail-first-share"), QStringLiteral("0.3")});
        QVERIFY2(failing.IsServing(), failing.Banner().constData());
        const QString typed = QStringLiteral("手机");
        const ExpectedRun expected = ExpectRun(PracticeGraph(kGraphSeed), *ToGbk(typed), 2, false);
        WindowUnderTest window(failing.SitesServed());
        window.form->show();
        window.Keyword()->setText(typed);
        window.Depth()->setText(QStringLiteral("2"));
        window.Filter()->setChecked(false);
        window.Sogou()->setChecked(true);
        window.Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(window.Start()->isEnabled(), 120000);
        auto *retry = window.Control<QPushButton>("btn_retry");
        QVERIFY(retry->isVisible());
        const int missed = int(expected.baiduResults.size() + expected.sogouResults.size()) -
            int(ResultLines(window.BaiduList()) + ResultLines(window.SogouList()));
        QVERIFY2(missed > 5, qPrintable(QString::number(missed)));

        // A keyword first met in a retry (below a page it recovered) may fail its first answer
        // there; the next retry recovers it, and each leaves fewer.
        int retries = 0;
        for (; retry->isVisible() && retries < 8; ++retries) {
            retry->click();
            QTRY_VERIFY_WITH_TIMEOUT(window.Start()->isEnabled(), 120000);
        }
        QVERIFY(!retry->isVisible());
        VerifySavedAsExpected(window, expected);
        if (QTest::currentTestFailed())
            return;
        // The records the CSV export writes: every keyword once, none failed.
        for (const auto &[engine, results, unlisted] :
             {std::tuple{Engine::Baidu, expected.baiduResults.size(), expected.baiduUnlisted},
              std::tuple{Engine::Sogou, expected.sogouResults.size(), expected.sogouUnlisted}}) {
            const std::vector<ResultRecord> &records = window.form->RecordsOf(engine);
            QVERIFY(std::none_of(records.begin(), records.end(), [](const ResultRecord &record) {
                return record.status == RecordStatus::Skipped;
            }));
            const auto found = std::count_if(records.begin(), records.end(),
                                             [](const ResultRecord &r) { return r.IsResult(); });
            QCOMPARE(std::size_t(found), results + std::size_t(unlisted));
        }
        QCOMPARE(failing.Stop(), 0);
        qInfo("%d keywords missed, recovered in %d retries", missed, retries);
    }

    // The plan built here uses the same seed and share as the site, so it tells beforehand which
    // lookups fail. Each record is then compared with that forecast.
    void failedLookupsKeepTheirRecords()
    {
        constexpr double kShare = 0.3;
        const FailurePlan plan(kGraphSeed, kShare);
        const PracticeGraph graph(kGraphSeed);
        std::string seed;
        for (const char *candidate : {"手机", "汽车", "电脑", "衣服", "旅游", "美食", "房子"}) {
            const std::string bytes = *ToGbk(QString::fromUtf8(candidate));
            // The seed itself must be served by all the sites; if its own pages failed, there
            // would be no related keywords or hints to check.
            if (std::all_of(kPracticeSites.begin(), kPracticeSites.end(), [&](PracticeSite site) {
                    return plan.FateOf(site, bytes) == AnswerFate::Serve;
                })) {
                seed = bytes;
                break;
            }
        }
        QVERIFY(!seed.empty());

        PracticeSiteProcess failing(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                                    {QStringLiteral("--fail-share"), QString::number(kShare)});
        QVERIFY2(failing.IsServing(), failing.Banner().constData());
        // Works on a copy, so the shorter limit applies to this window only.
        Sites sites = failing.SitesServed();
        // Silent answers end at the wait limit; a short one keeps the test short.
        sites.limits.wait = std::chrono::milliseconds(300);
        WindowUnderTest window(sites);
        window.form->show();
        window.Keyword()->setText(FromGbk(seed));
        // Depth and filter keep the window's initial settings. The checks below count on one level
        // of keywords and on the filter being on.
        window.Sogou()->setChecked(true);
        window.Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(window.Start()->isEnabled(), 300000);

        for (const auto &[engine, found] : {std::pair{Engine::Baidu, graph.Related(seed)},
                                            std::pair{Engine::Sogou, graph.Hints(seed)}}) {
            std::vector<ResultRecord> records;
            for (const ResultRecord &record : window.form->RecordsOf(engine)) {
                if (record.IsResult())
                    records.push_back(record);
            }
            // Has to hold before the loop, which uses one index for both lists.
            QCOMPARE(records.size(), found.size());
            int skipped = 0;
            for (std::size_t i = 0; i < found.size(); ++i) {
                const ResultRecord &record = records[i];
                QCOMPARE(record.keyword, found[i]);
                // A keyword with an index of 300 or less is filtered out before its Baidu page is
                // requested, so only the Index answer can fail it. At 301 a failure of either
                // answer makes it skipped.
                const bool fails =
                    plan.FateOf(PracticeSite::Index, found[i]) != AnswerFate::Serve ||
                    (graph.IndexValue(found[i]) > 300 &&
                     plan.FateOf(PracticeSite::Baidu, found[i]) != AnswerFate::Serve);
                QCOMPARE(record.status == RecordStatus::Skipped, fails);
                if (!fails)
                    continue;
                ++skipped;
                // Checked first because the next line reads through cause.
                QVERIFY(record.cause);
                QVERIFY(record.cause->kind == FailureKind::HttpStatus ||
                        record.cause->kind == FailureKind::TimedOut);
                QVERIFY(StatusText(record).startsWith(QStringLiteral("查询失败：")));
            }
            // Without a single failure in an engine's list, the loop would have checked none of
            // the causes.
            QVERIFY(skipped > 0);
            const QString status =
                window
                    .Control<QLabel>(engine == Engine::Baidu ? "StatusBar1_baidu"
                                                             : "StatusBar1_sogou")
                    ->text();
            // The space after the number keeps a count of 3 from matching a status that says 30.
            QVERIFY2(status.contains(QStringLiteral("失败 %1 ").arg(skipped)), qPrintable(status));
        }
        QCOMPARE(failing.Stop(), 0);
    }

private:
    // Save writes both lists as a whole run against the graph lists them.
    static void VerifySavedAsExpected(const WindowUnderTest &window, const ExpectedRun &expected)
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        SeenBox box;
        CloseNextMessageBox(box);
        window.Save()->click();
        QDir::setCurrent(previous);
        QCOMPARE(box.icon, QMessageBox::Information);
        for (const auto &[engine, name] : {std::pair{Engine::Baidu, "baidu_result.txt"},
                                           std::pair{Engine::Sogou, "sogou_result.txt"}}) {
            const std::string fault = SavedListFault(
                FileBytes(dir.filePath(QString::fromLatin1(name))), engine, expected);
            QVERIFY2(fault.empty(), (name + (": " + fault)).c_str());
        }
    }

    static std::size_t ResultLines(const ResultList *list)
    {
        std::size_t lines = 0;
        for (int row = 0; row < list->count(); ++row)
            lines += list->Record(row) && list->Record(row)->IsResult() ? 1 : 0;
        return lines;
    }

    // Every result line's record gives back its line, and its origin is the seed followed by
    // the nearest level-1 and level-2 lines above it, as the depth-first walk listed them.
    static void VerifyRecordsTravelWithTheirLines(const ResultList *list, const std::string &seed)
    {
        // Indexed by level. The first entry only fills place 0, since result records start at
        // level 1.
        static const char *const kMarkers[] = {" @ ", " > ", " >> ", " >>> "};
        Origin above{seed};
        int deepest = 0;
        for (int row = 0; row < list->count(); ++row) {
            const auto record = list->Record(row);
            if (!record || !record->IsResult())
                continue;
            const int level = record->level;
            QVERIFY(level >= 1 && level <= 3);
            // Cuts the path back to the parents of this line. After A at level 1 and B at level 2
            // it holds seed, A, B; another level 2 line cuts it to seed, A, and a level 1 line to
            // the seed alone.
            above.resize(std::size_t(level));
            QCOMPARE(record->origin, above);
            // The record keeps the plain keyword, while level 1 lines show its spaces as %20.
            const std::string shown =
                level == 1 ? SpacesAsPercent20(record->keyword) : record->keyword;
            // Rebuilds the line from the record's fields alone, with -1 standing in for a page
            // count the record does not have.
            QCOMPARE(list->Line(row),
                     ResultLine(kMarkers[level], shown, record->indexValue,
                                record->pageCount.value_or(-1)));
            QCOMPARE(record->query, QueryKeyword(record->keyword));
            above.push_back(record->keyword);
            deepest = std::max(deepest, level);
        }
        // Baidu's list must reach level 3 and the other stays at level 1. An empty list leaves 0
        // and fails here too.
        QCOMPARE(deepest, list->objectName() == QStringLiteral("ListBox1") ? 3 : 1);
    }

    // Started when the test object is constructed, so its banner has been read before initTestCase
    // looks at it.
    PracticeSiteProcess m_site{QStringLiteral(PRACTICE_SITE), kGraphSeed};
};

// Creates a full QApplication, which the widgets in these tests need.
QTEST_MAIN(WholeRunTest)
#include "WholeRunTest.moc"
