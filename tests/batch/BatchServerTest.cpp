// The real program in batch mode against the practice site, keeping its runs in a library on the
// throwaway server that pg_virtualenv starts (see library/ThrowawayServer.h).
#include <algorithm>
#include <functional>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "batch/BatchProgram.h"
#include "e2e/PracticeSiteProcess.h"
#include "library/LibraryView.h"
#include "library/ThrowawayServer.h"

namespace {

constexpr std::uint32_t kGraphSeed = 7;

QStringList BatchArguments(const QTemporaryDir &dir, const QString &name, const QString &library)
{
    const QString seeds = dir.filePath(name + QStringLiteral(".txt"));
    QFile file(seeds);
    if (file.open(QIODevice::WriteOnly))
        file.write("手机\n汽车\n");
    return {QStringLiteral("--batch"),   seeds,
            QStringLiteral("--out"),     dir.filePath(name),
            QStringLiteral("--depth"),   QStringLiteral("2"),
            QStringLiteral("--engines"), QStringLiteral("baidu,sogou"),
            QStringLiteral("--library"), library};
}

// Each merged keyword row as "keyword|times|listed|engines|level", its counts multiplied by
// `times`, sorted here: the engines order Chinese text differently.
QStringList MergedCounts(const QString &library, int times)
{
    const LibraryView view(library);
    QSqlQuery query = view.Prepared(
        {QStringLiteral("SELECT keyword, times, listed, engines, level FROM keywords"), {}});
    QStringList rows;
    while (query.next()) {
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(query.value(0).toString(), QString::number(query.value(1).toInt() * times),
                         QString::number(query.value(2).toInt() * times), query.value(3).toString(),
                         query.value(4).toString());
    }
    if (const std::optional<QString> problem = ReadProblem(query))
        rows << *problem;
    rows.sort();
    return rows;
}

}  // namespace

class BatchServerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!ThrowawayServerGiven())
            QSKIP(kNoThrowawayServer);
        QCOMPARE(EmptyThrowawayDatabase(), QString());
        QVERIFY2(m_site.IsServing(), m_site.Banner().constData());
    }
    void cleanupTestCase() { QCOMPARE(m_site.Stop(), 0); }

    // Two batches of the same seeds at once on one server, as from two machines: each keeps its
    // runs, and each keyword's merged row counts the finds of both, twice what one batch's
    // library file counts.
    void batchesAtOnceKeepTheirRunsOnTheServer()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("library.sqlite"));
        QCOMPARE(RunBatch(m_site.SitesServed(), BatchArguments(dir, QStringLiteral("file"), file)),
                 0);

        const QString server = ThrowawayAddress();
        ChildProcess first =
            StartBatch(m_site.SitesServed(), BatchArguments(dir, QStringLiteral("first"), server));
        ChildProcess second =
            StartBatch(m_site.SitesServed(), BatchArguments(dir, QStringLiteral("second"), server));
        for (ChildProcess &batch : {std::ref(first), std::ref(second)}) {
            QVERIFY(batch.WaitForExit(std::chrono::seconds(240)));
            QCOMPARE(batch.ExitCode(), std::optional<int>(0));
            const QByteArray err = QByteArray::fromStdString(batch.TakeErrors());
            QVERIFY2(!err.contains("词库"), err.constData());
        }

        const std::vector<RunSummary> once = LibraryView(file).Runs();
        const std::vector<RunSummary> runs = LibraryView(server).Runs();
        QCOMPARE(once.size(), std::size_t(2));
        QCOMPARE(runs.size(), std::size_t(4));
        for (const RunSummary &run : runs) {
            QCOMPARE(run.mode, RunMode::Batch);
            QCOMPARE(run.outcome, RunOutcome::Completed);
            const auto same = std::find_if(once.begin(), once.end(), [&run](const RunSummary &o) {
                return o.seed == run.seed;
            });
            QVERIFY(same != once.end());
            QCOMPARE(run.counts.listed, same->counts.listed);
        }
        const QStringList counts = MergedCounts(server, 1);
        QVERIFY(counts.size() > 10);
        QCOMPARE(counts, MergedCounts(file, 2));
    }

private:
    PracticeSiteProcess m_site{QStringLiteral(PRACTICE_SITE), kGraphSeed};
};

QTEST_MAIN(BatchServerTest)
#include "BatchServerTest.moc"
