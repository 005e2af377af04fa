// The real window and workers, headless, against the practice site: a two-engine run at depth 3
// with the filter off, then Save, with both files checked against the site's graph.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/WindowFixture.h"
#include "crawl/GbkText.h"
#include "crawl/KeywordForms.h"
#include "e2e/ExpectedRun.h"
#include "e2e/PracticeSiteProcess.h"

namespace {

constexpr std::uint32_t kGraphSeed = 7;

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

private:
    // Every result line's record gives back its line, and its origin is the seed followed by
    // the nearest level-1 and level-2 lines above it, as the depth-first walk listed them.
    static void VerifyRecordsTravelWithTheirLines(const ResultList *list, const std::string &seed)
    {
        static const char *const kMarkers[] = {" @ ", " > ", " >> ", " >>> "};
        Origin above{seed};
        int deepest = 0;
        for (int row = 0; row < list->count(); ++row) {
            const auto record = list->Record(row);
            if (!record || !record->IsResult())
                continue;
            const int level = record->level;
            QVERIFY(level >= 1 && level <= 3);
            above.resize(std::size_t(level));
            QCOMPARE(record->origin, above);
            const std::string shown =
                level == 1 ? SpacesAsPercent20(record->keyword) : record->keyword;
            QCOMPARE(list->Line(row),
                     ResultLine(kMarkers[level], shown, record->indexValue,
                                record->pageCount.value_or(-1)));
            QCOMPARE(record->query, QueryKeyword(record->keyword));
            above.push_back(record->keyword);
            deepest = std::max(deepest, level);
        }
        QCOMPARE(deepest, list->objectName() == QStringLiteral("ListBox1") ? 3 : 1);
    }

    PracticeSiteProcess m_site{QStringLiteral(PRACTICE_SITE), kGraphSeed};
};

QTEST_MAIN(WholeRunTest)
#include "WholeRunTest.moc"
