// The real program in batch mode against the practice site, keeping its runs in a library on the
// throwaway server that pg_virtualenv starts (see library/ThrowawayServer.h).
#include <algorithm>
#include <functional>
#include <optional>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include "batch/BatchProgram.h"
#include "batch/BatchRun.h"
#include "batch/BatchTexts.h"
#include "crawl/GbkText.h"
#include "e2e/PracticeSiteProcess.h"
#include "library/LibrarySchema.h"
#include "library/LibraryTexts.h"
#include "library/LibraryView.h"
#include "library/LibraryWriter.h"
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

// The rows a query of the server's library gives, each as its cells joined by |.
QStringList ServerRows(const QString &sql)
{
    const LibraryView view(ThrowawayAddress());
    QSqlQuery query = view.Prepared({sql, {}});
    QStringList rows;
    while (query.next()) {
        QStringList cells;
        for (int c = 0; c < query.record().count(); ++c)
            cells << query.value(c).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Lines of Qt's own warnings about a library's connection, which never reach standard error (the
// error texts in the program's own sentences may quote Qt's driver).
bool HoldsQtSqlWords(const QByteArray &err)
{
    for (const char *words : {"QSqlQuery::", "QSqlDatabase", "QPSQLDriver", "Unable to free"}) {
        if (err.contains(words))
            return true;
    }
    return false;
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

    void init()
    {
        // The local library a refused run goes to is the test's own.
        m_data.emplace();
        qputenv("XDG_DATA_HOME", m_data->path().toLocal8Bit());
    }

    // A library the batch may not write (a role that may only read, or a library of a newer
    // version than this program writes): each run goes, whole, into the local file, said once
    // with why and where, and the batch ends with 4; the server keeps nothing of it.
    void refusedRunsAreKeptInTheLocalFile_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("setUp");
        QTest::addColumn<QString>("why");
        const QString reader = QStringLiteral("vornix_reader");
        QTest::newRow("read-only role")
            << reader << RoleStatements(reader, QStringLiteral("SELECT"))
            << QStringLiteral("runs INSERT, UPDATE");
        QTest::newRow("newer library")
            << qEnvironmentVariable("PGUSER")
            << QStringList{QStringLiteral("UPDATE library_version SET version = version + 1")}
            << kLibraryFromNewerVersion;
    }

    void refusedRunsAreKeptInTheLocalFile()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, setUp);
        QFETCH(QString, why);
        QCOMPARE(EmptyThrowawayDatabase(), QString());
        QVERIFY(LibraryView(ThrowawayAddress()).Usable());
        QCOMPARE(RunOnThrowaway(setUp), QString());

        QTemporaryDir dir;
        QByteArray err;
        QCOMPARE(RunBatch(m_site.SitesServed(),
                          BatchArguments(dir, QStringLiteral("refused"), ThrowawayAddressAs(role)),
                          &err),
                 kBatchNotInLibraryStatus);
        const QString said = QString::fromUtf8(err);
        QCOMPARE(said.count(kLibraryCannotWrite), 1);
        QVERIFY2(said.contains(why), err.constData());
        // Said before the first seed starts.
        QVERIFY2(said.indexOf(kLibraryCannotWrite) < said.indexOf(QStringLiteral("seed 1 of 2")),
                 err.constData());
        // The program's data folder, not this test's.
        const QString localFile = m_data->filePath(QStringLiteral("vornix/library.sqlite"));
        QVERIFY2(said.contains(QDir::toNativeSeparators(localFile)), err.constData());
        QVERIFY2(!HoldsQtSqlWords(err), err.constData());

        const std::vector<RunSummary> local = LibraryView(localFile).Runs();
        QCOMPARE(local.size(), std::size_t(2));
        for (const RunSummary &run : local) {
            QCOMPARE(run.outcome, RunOutcome::Completed);
            QVERIFY(run.counts.listed > 0);
        }
        QCOMPARE(RunOnThrowaway({QStringLiteral("UPDATE library_version SET version = %1")
                                     .arg(QString::number(kLibraryVersion))}),
                 QString());
        QVERIFY(LibraryView(ThrowawayAddress()).Runs().empty());
    }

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

    // A re-check by a role that may only read: its values go into the local file, the summary
    // does not call them stored in the library, and the status is 4.
    void refreshByAReaderIsKeptInTheLocalFile()
    {
        QCOMPARE(EmptyThrowawayDatabase(), QString());
        QTemporaryDir dir;
        QCOMPARE(RunBatch(m_site.SitesServed(),
                          BatchArguments(dir, QStringLiteral("crawl"), ThrowawayAddress())),
                 0);
        const QString reader = QStringLiteral("vornix_reader");
        QCOMPARE(RunOnThrowaway(RoleStatements(reader, QStringLiteral("SELECT"))), QString());
        ChildProcess refresh =
            StartBatch(m_site.SitesServed(),
                       {QStringLiteral("--refresh"), QStringLiteral("--library"),
                        ThrowawayAddressAs(reader), QStringLiteral("--limit"), QStringLiteral("3"),
                        QStringLiteral("--interval"), QStringLiteral("0")});
        QVERIFY(refresh.WaitForExit(std::chrono::seconds(240)));
        QCOMPARE(refresh.ExitCode(), std::optional<int>(kBatchNotInLibraryStatus));
        const QByteArray err = QByteArray::fromStdString(refresh.TakeErrors());
        QCOMPARE(QString::fromStdString(refresh.TakeOutput()).count(QStringLiteral(" of 3: ")), 3);
        QVERIFY2(err.contains("measured 3"), err.constData());
        QVERIFY2(err.contains(kNotInLibraryText.toUtf8()), err.constData());
        QCOMPARE(QString::fromUtf8(err).count(kLibraryCannotWrite), 1);
        QVERIFY2(!HoldsQtSqlWords(err), err.constData());
        const QString localFile = m_data->filePath(QStringLiteral("vornix/library.sqlite"));
        const std::vector<RunSummary> local = LibraryView(localFile).Runs();
        QCOMPARE(local.size(), std::size_t(1));
        QCOMPARE(local.front().kind, RunKind::Refresh);
        QCOMPARE(LibraryView(ThrowawayAddress()).Runs().size(), std::size_t(2));
    }

    // A retry of the server's failed run by a role that may only read: the retry is made, kept
    // in the local file, and the status is 4 where it would be 0.
    void retryByAReaderIsKeptInTheLocalFile()
    {
        QCOMPARE(EmptyThrowawayDatabase(), QString());
        {
            LibraryWriter writer(ThrowawayAddress());
            RunInfo crawl;
            crawl.seed = *ToGbk(QStringLiteral("手机"));
            crawl.engines = {Engine::Baidu};
            crawl.mode = RunMode::Batch;
            const RunId run = writer.BeginRun(crawl);
            ResultRecord failed;
            failed.level = 1;
            failed.keyword = *ToGbk(QStringLiteral("手机壳"));
            failed.origin = {crawl.seed};
            failed.status = RecordStatus::Skipped;
            failed.cause = FailureCause{FailureKind::TimedOut, 0, "127.0.0.1", {}};
            failed.failedLookup = Lookup::Index;
            writer.AddRecord(run, failed);
            writer.EndRun(run, RunOutcome::Completed, {0, 0, 1, 2});
            writer.Flush();
            QVERIFY(writer.ReachedLibrary());
        }
        const QString reader = QStringLiteral("vornix_reader");
        QCOMPARE(RunOnThrowaway(RoleStatements(reader, QStringLiteral("SELECT"))), QString());
        QTemporaryDir dir;
        QByteArray err;
        QCOMPARE(RunBatch(m_site.SitesServed(),
                          {QStringLiteral("--retry-failed"), QStringLiteral("--library"),
                           ThrowawayAddressAs(reader), QStringLiteral("--out"),
                           dir.filePath(QStringLiteral("retry"))},
                          &err),
                 kBatchNotInLibraryStatus);
        QCOMPARE(QString::fromUtf8(err).count(kLibraryCannotWrite), 1);
        const std::vector<RunSummary> local =
            LibraryView(m_data->filePath(QStringLiteral("vornix/library.sqlite"))).Runs();
        QCOMPARE(local.size(), std::size_t(1));
        QCOMPARE(local.front().kind, RunKind::Retry);
        QCOMPARE(local.front().outcome, RunOutcome::Completed);
        QCOMPARE(LibraryView(ThrowawayAddress()).Runs().size(), std::size_t(1));
    }

    // The server ending the batch's connection midway: the rest goes into the local file, said
    // once in the program's words and none of Qt's, the batch ends with 4, and the part the
    // server kept shows, once marked interrupted, the counts of its records.
    void outageMidRunIsSaidOnceAndItsRunCounted()
    {
        QCOMPARE(EmptyThrowawayDatabase(), QString());
        PracticeSiteProcess slowSite(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                                     {QStringLiteral("--latency-ms"), QStringLiteral("20")});
        QVERIFY(slowSite.IsServing());
        QTemporaryDir dir;
        ChildProcess batch = StartBatch(
            slowSite.SitesServed(), BatchArguments(dir, QStringLiteral("cut"), ThrowawayAddress()));
        bool begun = false;
        for (int i = 0; i < 300 && !begun; ++i) {
            batch.WaitForOutput(std::chrono::milliseconds(20));
            begun = ServerRows(QStringLiteral("SELECT count(*) > 10 FROM records")) ==
                QStringList{QStringLiteral("true")};
        }
        QVERIFY(begun);
        QCOMPARE(RunOnThrowaway({QStringLiteral(
                     "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                     "WHERE pid <> pg_backend_pid() AND datname = current_database()")}),
                 QString());
        QVERIFY(batch.WaitForExit(std::chrono::seconds(240)));
        QCOMPARE(batch.ExitCode(), std::optional<int>(kBatchNotInLibraryStatus));
        const QByteArray err = QByteArray::fromStdString(batch.TakeErrors());
        QCOMPARE(QString::fromUtf8(err).count(QStringLiteral("与词库服务器的连接中断")), 1);
        QVERIFY2(!HoldsQtSqlWords(err), err.constData());

        LibraryWriter(ThrowawayAddress()).Flush();
        const QStringList cut =
            ServerRows(QStringLiteral("SELECT outcome, listed + filtered + skipped, "
                                      "(SELECT count(*) FROM records WHERE run = runs.id) "
                                      "FROM runs"));
        QCOMPARE(cut.size(), 1);
        const QStringList cells = cut.front().split(QLatin1Char('|'));
        QCOMPARE(cells.value(0), QStringLiteral("interrupted"));
        QVERIFY2(cells.value(1).toInt() > 10, qPrintable(cut.front()));
        QCOMPARE(cells.value(1), cells.value(2));
        QCOMPARE(slowSite.Stop(), 0);
    }

private:
    std::optional<QTemporaryDir> m_data;
    PracticeSiteProcess m_site{QStringLiteral(PRACTICE_SITE), kGraphSeed};
};

QTEST_MAIN(BatchServerTest)
#include "BatchServerTest.moc"
