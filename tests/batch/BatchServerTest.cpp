// The real program in batch mode against the practice site, keeping its runs in a library on the
// throwaway server that pg_virtualenv starts (see library/ThrowawayServer.h).
#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/types.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include "batch/BatchProgram.h"
#include "batch/BatchRun.h"
#include "batch/BatchTexts.h"
#include "crawl/GbkText.h"
#include "e2e/PracticeSiteProcess.h"
#include "library/LibraryConnection.h"
#include "library/LibraryPath.h"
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

// The throwaway server's processes, its postmaster and every process it started, stopped with
// SIGSTOP as a hung server is, and let go on with SIGCONT however the test ends.
class StoppedServer
{
public:
    StoppedServer()
    {
        const QString name = QStringLiteral("vornix-stopping");
        QString folder;
        {
            QSqlDatabase db =
                LibraryConnection(name, *ReadLibraryLocation(ThrowawayAddress()).location);
            QSqlQuery query(db);
            if (db.open() && query.exec(QStringLiteral("SHOW data_directory")) && query.next())
                folder = query.value(0).toString();
        }
        QSqlDatabase::removeDatabase(name);
        QFile pidFile(folder + QStringLiteral("/postmaster.pid"));
        if (folder.isEmpty() || !pidFile.open(QIODevice::ReadOnly))
            return;
        const pid_t postmaster = pid_t(pidFile.readLine().trimmed().toInt());
        if (postmaster <= 0)
            return;
        m_processes.push_back(postmaster);
        // Each process whose parent is the postmaster: its backends and helpers.
        QDirIterator proc(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
        while (proc.hasNext()) {
            QFile stat(proc.next() + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // After the name in parentheses: the state, then the parent's id.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toInt() == postmaster)
                m_processes.push_back(pid_t(QFileInfo(proc.filePath()).fileName().toInt()));
        }
        for (const pid_t process : m_processes)
            ::kill(process, SIGSTOP);
    }
    ~StoppedServer() { Continue(); }
    StoppedServer(const StoppedServer &) = delete;
    StoppedServer &operator=(const StoppedServer &) = delete;

    bool Stopped() const { return !m_processes.empty(); }
    void Continue()
    {
        for (const pid_t process : m_processes)
            ::kill(process, SIGCONT);
        m_processes.clear();
    }

private:
    std::vector<pid_t> m_processes;
};

// Every record of `db`'s library as "seed|level|keyword", sorted; or the error.
QStringList RecordsIn(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT runs.seed, records.level, records.keyword FROM records "
                                   "JOIN runs ON runs.id = records.run")))
        return {query.lastError().text()};
    QStringList records;
    while (query.next()) {
        records << QStringLiteral("%1|%2|%3")
                       .arg(query.value(0).toString(), query.value(1).toString(),
                            query.value(2).toString());
    }
    records.sort();
    return records;
}

// The records on the throwaway server and in the local library file together.
QStringList RecordsOnServerAndInLocalFile()
{
    QStringList records;
    const QString name = QStringLiteral("vornix-counting");
    {
        QSqlDatabase db =
            LibraryConnection(name, *ReadLibraryLocation(ThrowawayAddress()).location);
        records = db.open() ? RecordsIn(db) : QStringList{db.lastError().text()};
    }
    QSqlDatabase::removeDatabase(name);
    if (QFileInfo::exists(LocalLibraryPath())) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(LocalLibraryPath());
            records += db.open() ? RecordsIn(db) : QStringList{db.lastError().text()};
        }
        QSqlDatabase::removeDatabase(name);
    }
    records.sort();
    return records;
}

// The batch folder's results.csv rows in the same form, sorted.
QStringList RecordsInCsv(const QString &out)
{
    QFile file(out + QStringLiteral("/results.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return {file.errorString()};
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList records;
    for (const QString &line : lines.mid(1)) {
        const QStringList cells = line.split(u',');
        records << QStringLiteral("%1|%2|%3").arg(cells.value(0), cells.value(2), cells.value(3));
    }
    records.sort();
    return records;
}

// Waits up to 10 s until no other connection is open on the throwaway server: the backends of a
// program that ended have gone, with their transactions and locks.
bool ServerConnectionsGone()
{
    const QString name = QStringLiteral("vornix-waiting");
    bool gone = false;
    {
        QSqlDatabase db =
            LibraryConnection(name, *ReadLibraryLocation(ThrowawayAddress()).location);
        QSqlQuery query(db);
        for (int i = 0; i < 100 && !gone && db.open(); ++i) {
            gone = query.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                             "backend_type = 'client backend' AND "
                                             "pid <> pg_backend_pid()")) &&
                query.next() && query.value(0).toInt() == 0;
            query.finish();
            if (!gone)
                QTest::qWait(100);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return gone;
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
        QVERIFY2(m_site.IsServing(), m_site.Banner().constData());
        QVERIFY2(m_slowSite.IsServing(), m_slowSite.Banner().constData());
    }
    // Each case on a server without a library.
    void cleanupTestCase()
    {
        QCOMPARE(m_site.Stop(), 0);
        QCOMPARE(m_slowSite.Stop(), 0);
    }

    void init()
    {
        QCOMPARE(EmptyThrowawayDatabase(), QString());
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

    // A server that stops answering mid-batch (its processes stopped) and Ctrl+C: the batch ends
    // within a second all the same, and once the server goes on, the next program to open it
    // writes what the batch's journal kept: every record on the server or in the local file,
    // once, and opening it again adds nothing.
    void stopSignalEndsWithinASecondWhileTheServerHangs()
    {
        QTemporaryDir dir;
        ChildProcess batch = StartOnServer(dir);
        QVERIFY(RunsOnceARunIsOnTheServer(batch));
        {
            const StoppedServer stopped;
            QVERIFY(stopped.Stopped());
            QTest::qWait(1500);
            batch.Signal(SIGINT);
            const auto start = std::chrono::steady_clock::now();
            QVERIFY(batch.WaitForExit(std::chrono::seconds(30)));
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            qInfo("the batch ended %.3f s after SIGINT with the server stopped", seconds);
            QVERIFY2(seconds < 1, qPrintable(QString::number(seconds)));
        }
        const QByteArray err = QByteArray::fromStdString(batch.TakeErrors());
        QCOMPARE(batch.ExitCode().value_or(-1), 130);
        QVERIFY2(QString::fromUtf8(err).contains(kLibraryJournalLeft.section(u'%', 0, 0)),
                 err.constData());
        QVERIFY(ServerConnectionsGone());
        const QStringList csv = RecordsInCsv(dir.filePath(QStringLiteral("out")));
        QVERIFY(csv.size() > 10);
        qInfo("%lld records in the CSV, to be on the server or in the local file once",
              qlonglong(csv.size()));
        for (int opening = 0; opening < 2; ++opening) {
            LibraryWriter(ThrowawayAddress()).Flush();
            QCOMPARE(RecordsOnServerAndInLocalFile(), csv);
        }
    }

    // A server that gives no answer for ten seconds counts as gone: the batch says so once and
    // goes on in the local file, and no record is lost or kept twice.
    void aServerSilentForTenSecondsCountsAsGone()
    {
        QTemporaryDir dir;
        ChildProcess batch = StartOnServer(dir);
        QVERIFY(RunsOnceARunIsOnTheServer(batch));
        {
            const StoppedServer stopped;
            QVERIFY(stopped.Stopped());
            QTest::qWait(12000);
        }
        QVERIFY(batch.WaitForExit(std::chrono::seconds(240)));
        const QString err = QString::fromUtf8(batch.TakeErrors());
        const QString silent = kLibraryServerSilent.arg(10);
        QVERIFY2(err.count(silent) == 1, qPrintable(err));
        QVERIFY2(err.count(QStringLiteral("vornix: ")) == 1, qPrintable(err));
        QVERIFY(ServerConnectionsGone());
        LibraryWriter(ThrowawayAddress()).Flush();
        const QStringList csv = RecordsInCsv(dir.filePath(QStringLiteral("out")));
        qInfo("%lld records in the CSV, to be on the server or in the local file once",
              qlonglong(csv.size()));
        QCOMPARE(RecordsOnServerAndInLocalFile(), csv);
    }

private:
    std::optional<QTemporaryDir> m_data;
    // A batch of four seeds against the slow practice site, keeping its runs on the server, its
    // local library file in `dir`.
    ChildProcess StartOnServer(const QTemporaryDir &dir)
    {
        // The batch's local library file and its journal, and this program's, in `dir`.
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
        QCoreApplication::setApplicationName(QStringLiteral("vornix"));
        const QString seeds = dir.filePath(QStringLiteral("seeds.txt"));
        QFile file(seeds);
        if (file.open(QIODevice::WriteOnly))
            file.write("手机\n汽车\n电脑\n相机\n");
        file.close();
        return StartBatch(m_slowSite.SitesServed(),
                          {QStringLiteral("--batch"), seeds, QStringLiteral("--out"),
                           dir.filePath(QStringLiteral("out")), QStringLiteral("--depth"),
                           QStringLiteral("2"), QStringLiteral("--engines"),
                           QStringLiteral("baidu,sogou"), QStringLiteral("--keep-low-index"),
                           QStringLiteral("--library"), ThrowawayAddress()});
    }

    // Waits (30 s at most) until the batch's first run is on the server; whether the batch still
    // runs then.
    static bool RunsOnceARunIsOnTheServer(ChildProcess &batch)
    {
        for (int i = 0; i < 300 && batch.Running(); ++i) {
            batch.WaitForOutput(std::chrono::milliseconds(100));
            if (!LibraryView(ThrowawayAddress()).Runs().empty())
                break;
        }
        return batch.Running();
    }

    PracticeSiteProcess m_slowSite{QStringLiteral(PRACTICE_SITE),
                                   kGraphSeed,
                                   {QStringLiteral("--latency-ms"), QStringLiteral("10")}};
    PracticeSiteProcess m_site{QStringLiteral(PRACTICE_SITE), kGraphSeed};
};

QTEST_MAIN(BatchServerTest)
#include "BatchServerTest.moc"
