// The writer and the library window's reads and deletes on the throwaway server that
// pg_virtualenv starts (see ThrowawayServer.h), beside the same on a library file.
#include <array>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include "crawl/GbkText.h"
#include "library/KeywordMerge.h"
#include "library/KeywordSelect.h"
#include "library/LibraryPath.h"
#include "library/LibraryReader.h"
#include "library/LibraryView.h"
#include "library/LibraryWriter.h"
#include "library/RawLibraryFile.h"
#include "library/ThrowawayServer.h"

namespace {

// Sorted here: the engines order Chinese text by different collations.
QStringList Sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

class ServerWriting : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!ThrowawayServerGiven())
            GTEST_SKIP() << kNoThrowawayServer;
        ASSERT_EQ(EmptyThrowawayDatabase(), QString());
    }

    // Outcomes of the runs, by seed.
    static QStringList Outcomes(const QString &library)
    {
        return Sorted(RawFile(library).Rows(QStringLiteral("SELECT seed, outcome FROM runs")));
    }

    // A run on the server that found `count` keywords, 词0 and on.
    void KeepKeywords(int count)
    {
        LibraryWriter writer(m_server);
        const RunId run = writer.BeginRun(Started("词"));
        for (int k = 0; k < count; ++k)
            writer.AddRecord(run,
                             Found(Engine::Baidu, 1, ("词" + std::to_string(k)).c_str(), k, 1));
        writer.EndRun(run, RunOutcome::Completed, {});
        writer.Flush();
    }

    QTemporaryDir m_dir;
    const QString m_file = m_dir.filePath(QStringLiteral("library.sqlite"));
    const QString m_server = ThrowawayAddress();
};

// What a library keeps, as far as it does not depend on when the records came.
QStringList Kept(const QString &library)
{
    RawFile raw(library);
    return Sorted(raw.Rows(QStringLiteral(
               "SELECT seed, engines, outcome, kind, listed, machine, user_name FROM runs"))) +
        raw.Rows(QStringLiteral(
            "SELECT ru.seed, r.engine, r.level, r.keyword, r.index_value, r.page_count, r.origin, "
            "r.status, r.cause_kind, r.failed_lookup FROM records r JOIN runs ru ON ru.id = r.run "
            "ORDER BY r.id")) +
        raw.Rows(QStringLiteral(
            "SELECT keyword, index_value, page_count, competition, engines, level, times, "
            "listed, origin, CASE WHEN first_found <= last_updated THEN 'ordered' END FROM "
            "keywords "
            "ORDER BY sort_key"));
}

// One writer's runs: a crawl on two engines, a second crawl that finds some keywords again and
// fails a page, and a re-check.
void WriteRuns(const QString &library)
{
    LibraryWriter writer(library);
    ResultRecord failedPage =
        Found(Engine::Baidu, 2, "手机膜", 0, std::nullopt, RecordStatus::Skipped);
    failedPage.cause = FailureCause{FailureKind::TimedOut, 0, "127.0.0.1", {}};
    failedPage.failedLookup = Lookup::Page;
    Kept(writer, Started("手机", {Engine::Baidu, Engine::Sogou}),
         {Found(Engine::Baidu, 1, "手机壳", 300, 60), Found(Engine::Sogou, 1, "手机壳", 280, 50),
          Found(Engine::Baidu, 1, "手机膜", 80, 8)});
    Kept(writer, Started("手机壳"),
         {Found(Engine::Baidu, 0, "手机壳", 320, 70), failedPage,
          Found(Engine::Baidu, 1, "阿里手机", 9, 0, RecordStatus::Filtered)});
    RunInfo recheck = Started("重查");
    recheck.kind = RunKind::Refresh;
    Kept(writer, recheck, {Found(Engine::Baidu, 1, "手机膜", 90, 9)});
    EXPECT_EQ(writer.Problem(), std::nullopt);
}

// The same runs written by the writer to a file and to a server give the same runs, records and
// merged rows; the window's views of them read alike, and so does a delete.
TEST_F(ServerWriting, WriterKeepsWhatAFileKeeps)
{
    for (const QString &library : {m_file, m_server})
        WriteRuns(library);
    const QStringList kept = Kept(m_file);
    ASSERT_EQ(kept.size(), 3 + 7 + 3);
    EXPECT_EQ(Kept(m_server), kept);

    std::array<QStringList, 2> views;
    std::array<std::vector<RunSummary>, 2> runs;
    for (int side = 0; side < 2; ++side) {
        LibraryView view(side == 0 ? m_file : m_server);
        ASSERT_TRUE(view.Usable()) << view.Problem().value_or(QString()).toStdString();
        std::optional<QString> problem;
        runs[side] = view.Runs(&problem);
        EXPECT_EQ(problem, std::nullopt);
        for (const RunSummary &run : runs[side])
            views[side] << run.seed + QLatin1Char('|') + StoredName(run.outcome);
        for (const IndexPoint &point :
             view.IndexTrend(QByteArray::fromStdString(Gbk("手机壳")), &problem))
            views[side] << QString::number(point.indexValue);
        EXPECT_EQ(problem, std::nullopt);
        KeywordRows keywords = view.Keywords({}, {}, {});
        while (keywords.Next())
            views[side] << keywords.Value(0).toString();
        EXPECT_EQ(keywords.Problem(), std::nullopt);
        // A re-check's choice of the listed keywords, the longest not looked up first.
        for (const SavedKeyword &saved : view.SavedKeywords(
                 RefreshSelect(view.Dialect(), {}, QDateTime::currentMSecsSinceEpoch() + 1, 3),
                 &problem))
            views[side] << FromGbk(saved.keyword);
        EXPECT_EQ(problem, std::nullopt);
    }
    EXPECT_EQ(views[0].size(), 3 + 2 + 2 + 2) << views[0].join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(views[1], views[0]);

    // The first crawl goes: its keywords keep what the second crawl and the re-check found.
    for (int side = 0; side < 2; ++side) {
        LibraryView view(side == 0 ? m_file : m_server);
        EXPECT_TRUE(view.DeleteRuns({runs[side].back().id}))
            << view.Problem().value_or(QString()).toStdString();
    }
    const QStringList left = Kept(m_file);
    EXPECT_EQ(left.size(), 2 + 4 + 3);
    EXPECT_EQ(Kept(m_server), left);
}

// Each row of the keywords table.
QStringList MergedRows(RawFile &raw)
{
    return raw.Rows(QStringLiteral(
        "SELECT keyword, index_value, index_time, page_count, page_time, engines, level, times, "
        "listed, first_found, last_updated, origin FROM keywords ORDER BY keyword"));
}

// Two writers, as on two machines, writing the same keywords at once: each keyword's merged row
// counts the finds of both, and is what the records give when merged anew.
TEST_F(ServerWriting, WritersAtOnceAddUp)
{
    constexpr int kRuns = 12;
    constexpr int kKeywords = 150;
    std::vector<std::thread> writers;
    std::array<std::optional<QString>, 2> problems;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([this, w, &problems] {
            LibraryWriter writer(m_server);
            const Engine engine = w == 0 ? Engine::Baidu : Engine::Sogou;
            for (int run = 0; run < kRuns; ++run) {
                const RunId id = writer.BeginRun(Started("词", {engine}));
                for (int k = 0; k < kKeywords; ++k) {
                    const std::string keyword = "词" + std::to_string(k);
                    writer.AddRecord(
                        id,
                        Found(engine, 1 + (k + run) % 3, keyword.c_str(), 100 * w + run, k,
                              k % 4 == 0 ? RecordStatus::Filtered : RecordStatus::Listed));
                }
                writer.EndRun(id, RunOutcome::Completed, {});
                // Each run its own transaction, so that the two writers' transactions interleave.
                writer.Flush();
            }
            problems[w] = writer.Problem();
        });
    }
    for (std::thread &writer : writers)
        writer.join();
    EXPECT_EQ(problems[0], std::nullopt) << problems[0]->toStdString();
    EXPECT_EQ(problems[1], std::nullopt) << problems[1]->toStdString();

    RawFile raw(m_server);
    const int filtered = (kKeywords + 3) / 4;
    EXPECT_EQ(raw.Rows(QStringLiteral(
                  "SELECT count(*), min(times), max(times), sum(listed), min(engines), "
                  "max(engines), min(level) FROM keywords")),
              QStringList{QStringLiteral("%1|%2|%2|%3|3|3|1")
                              .arg(QString::number(kKeywords), QString::number(2 * kRuns),
                                   QString::number(2 * kRuns * (kKeywords - filtered)))});
    const QStringList kept = MergedRows(raw);
    QSqlDatabase db = raw.Database();
    ASSERT_FALSE(RecomputeAllKeywords(db).isValid());
    EXPECT_EQ(MergedRows(raw), kept);
}

// A writer's running runs stay running while its connection lives, whatever else opens the
// library, and are marked interrupted by the next writer once the connection is gone: its
// program ended, or only the connection did.
TEST_F(ServerWriting, RunsOfWritersWhoseConnectionIsGoneAreInterrupted)
{
    auto live = std::make_unique<LibraryWriter>(m_server);
    live->BeginRun(Started("活"));
    live->Flush();
    {
        LibraryWriter ended(m_server);
        ended.BeginRun(Started("止"));
    }
    LibraryWriter(m_server).Flush();
    EXPECT_EQ(Outcomes(m_server),
              (QStringList{QStringLiteral("止|interrupted"), QStringLiteral("活|running")}));

    // The live writer's connection cut by the server, its program still there.
    {
        RawFile raw(m_server);
        EXPECT_EQ(raw.Rows(QStringLiteral("SELECT count(pg_terminate_backend(pid)) "
                                          "FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                                          "AND datname = current_database()")),
                  QStringList{QStringLiteral("1")});
    }
    LibraryWriter(m_server).Flush();
    EXPECT_EQ(Outcomes(m_server),
              (QStringList{QStringLiteral("止|interrupted"), QStringLiteral("活|interrupted")}));
    live.reset();
}

// A server that gives no answer while it commits may keep that work or not: the writer keeps
// the rest of the run in its journal, not in the local file, and the next writer of the server
// adds only what the server lacks, however often it opens.
TEST_F(ServerWriting, ACommitThatGetsNoAnswerEndsUpOnTheServerOnce)
{
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toLocal8Bit());
    KeepKeywords(1);
    // Each run's insert holds its transaction's commit up for longer than a writer waits.
    RawFile(m_server).Exec(
        QStringLiteral("CREATE FUNCTION slow_commit() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN PERFORM pg_sleep(12); RETURN NULL; END $$"));
    RawFile(m_server).Exec(QStringLiteral(
        "CREATE CONSTRAINT TRIGGER slow_commit AFTER INSERT ON runs DEFERRABLE INITIALLY "
        "DEFERRED FOR EACH ROW EXECUTE FUNCTION slow_commit()"));
    {
        LibraryWriter writer(m_server);
        const RunId run = writer.BeginRun(Started("慢"));
        for (int k = 0; k < 20; ++k)
            writer.AddRecord(run,
                             Found(Engine::Baidu, 1, ("慢" + std::to_string(k)).c_str(), k, 1));
        writer.EndRun(run, RunOutcome::Completed, {});
        writer.Flush();
        ASSERT_TRUE(writer.Problem());
        EXPECT_TRUE(writer.Problem()->contains(QStringLiteral("提交时中断")))
            << writer.Problem()->toStdString();
        writer.Close(std::chrono::steady_clock::now() + LibraryWriter::kEndWait);
        EXPECT_TRUE(writer.JournalLeft());
    }
    EXPECT_FALSE(QFileInfo::exists(LocalLibraryPath()));
    // The server ends the commit it was in, then lets go of the connection.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    RawFile(m_server).Exec(QStringLiteral("DROP TRIGGER slow_commit ON runs"));
    for (int opening = 0; opening < 2; ++opening) {
        LibraryWriter(m_server).Flush();
        EXPECT_EQ(
            RawFile(m_server).Rows(QStringLiteral(
                "SELECT seed, outcome, (SELECT count(*) FROM records WHERE run = runs.id) "
                "FROM runs ORDER BY seed")),
            (QStringList{QStringLiteral("慢|completed|20"), QStringLiteral("词|completed|1")}));
    }
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
}

// The window's reader pages through more keywords than a page holds on a server too, while it
// reads the runs between the pages on the same connection.
TEST_F(ServerWriting, ReaderPagesThroughKeywordsBetweenOtherReads)
{
    constexpr int kKeywords = 600;
    KeepKeywords(kKeywords);
    LibraryReader reader(m_server);
    QSignalSpy pages(&reader, &LibraryReader::KeywordsRead);
    QSignalSpy runs(&reader, &LibraryReader::RunsRead);
    const std::uint64_t generation = reader.ReadKeywords({});
    QSet<QString> keywords;
    for (int page = 1; page <= kKeywords; ++page) {
        ASSERT_TRUE(!pages.isEmpty() || pages.wait(10000)) << "page " << page;
        const auto read = pages.takeFirst()[0].value<KeywordPage>();
        ASSERT_EQ(read.problem, std::nullopt);
        for (const QVariantList &row : read.rows)
            keywords.insert(row.value(int(KeywordColumn::Keyword)).toString());
        if (!read.more)
            break;
        reader.ReadRuns();
        ASSERT_TRUE(runs.wait(10000));
        reader.ReadMoreKeywords(generation);
    }
    EXPECT_EQ(keywords.size(), kKeywords);
}

// A keyword read left unfinished ends its transaction once it idles, so that the server can clean
// up meanwhile; the next page then comes with the rows shown before it, read again.
TEST_F(ServerWriting, IdleReadEndsItsTransaction)
{
    constexpr int kKeywords = kKeywordPageRows + 50;
    KeepKeywords(kKeywords);
    RawFile watcher(m_server);
    const auto idleInTransaction = [&watcher] {
        return watcher.Rows(QStringLiteral(
            "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
            "AND state = 'idle in transaction'"));
    };
    LibraryReader reader(m_server, {}, std::chrono::seconds(1));
    QSignalSpy pages(&reader, &LibraryReader::KeywordsRead);
    QSignalSpy counted(&reader, &LibraryReader::KeywordsCounted);
    const std::uint64_t generation = reader.ReadKeywords({});
    ASSERT_TRUE(pages.wait(10000));
    ASSERT_TRUE(pages.takeFirst()[0].value<KeywordPage>().more);
    // The count follows the first page; once it is told, the read idles.
    ASSERT_TRUE(counted.count() > 0 || counted.wait(10000));
    EXPECT_EQ(idleInTransaction(), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return idleInTransaction() == QStringList{QStringLiteral("0")}; }, 5000))
        << "the read's transaction still open after 5 s";

    reader.ReadMoreKeywords(generation);
    ASSERT_TRUE(pages.wait(10000));
    const auto again = pages.takeFirst()[0].value<KeywordPage>();
    EXPECT_TRUE(again.first);
    EXPECT_FALSE(again.more);
    EXPECT_EQ(again.rows.size(), std::size_t(kKeywords));
}

// A keyword read that waits on the server, here for a table that another connection has locked,
// ends when the reader goes, without waiting for the lock.
TEST_F(ServerWriting, AbandonedReadEndsOnTheServer)
{
#ifndef VORNIX_DIRECT_SQL
    GTEST_SKIP() << "built without libpq of its own, the reader cannot cancel a read";
#endif
    {
        LibraryWriter writer(m_server);
        const RunId run = writer.BeginRun(Started("词"));
        writer.AddRecord(run, Found(Engine::Baidu, 1, "词", 1, 1));
        writer.EndRun(run, RunOutcome::Completed, {});
    }
    RawFile holder(m_server);
    QElapsedTimer took;
    {
        LibraryReader reader(m_server);
        QSignalSpy opened(&reader, &LibraryReader::Opened);
        ASSERT_TRUE(opened.wait(10000));
        // Should the read not end, the lock does, and the test fails instead of hanging.
        ASSERT_TRUE(holder.Exec(QStringLiteral("SET idle_in_transaction_session_timeout = '20s'")));
        ASSERT_TRUE(holder.Exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(holder.Exec(QStringLiteral("LOCK TABLE keywords IN ACCESS EXCLUSIVE MODE")));
        reader.ReadKeywords({});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        took.start();
    }
    EXPECT_LT(took.elapsed(), 5000);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
