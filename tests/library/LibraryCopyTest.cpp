#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "library/LibraryCopy.h"
#include "library/LibraryView.h"
#include "library/LibraryWriter.h"
#include "library/RawLibraryFile.h"

namespace {

// What a library holds, as the user would see it: the runs, their records without their row ids
// (which each library gives its own), and the merged rows.
QStringList Contents(const QString &path)
{
    RawFile file(path);
    return file.Rows(QStringLiteral("SELECT * FROM runs ORDER BY id")) +
        file.Rows(QStringLiteral(
            "SELECT run, engine, level, keyword, hex(keyword_gbk), index_value, page_count, "
            "origin, status, cause_kind, cause_status, hex(cause_address), hex(cause_detail), "
            "failed_lookup, found FROM records ORDER BY run, id")) +
        file.Rows(QStringLiteral(
            "SELECT hex(keyword_gbk), keyword, hex(sort_key), index_value, index_time, page_count, "
            "page_time, competition, engines, level, times, listed, first_found, last_updated, "
            "origin FROM keywords ORDER BY keyword_gbk"));
}

class LibraryCopying : public testing::Test
{
protected:
    QString PathOf(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // The runs of a library that recorded them all itself: a crawl, a re-check of its keywords
    // and a second crawl, with a failed lookup and a failed page among the records.
    std::vector<RunId> RecordAll(const QString &path)
    {
        LibraryWriter writer(path);
        ResultRecord failedPage =
            Found(Engine::Baidu, 2, "手机膜", 0, std::nullopt, RecordStatus::Skipped);
        failedPage.failedLookup = Lookup::Page;
        failedPage.cause = FailureCause{FailureKind::TimedOut, 0, "127.0.0.1", "page"};
        const RunId first =
            Kept(writer, Started("手机"),
                 {Found(Engine::Baidu, 1, "手机壳", 800, 40),
                  Found(Engine::Baidu, 1, "手机膜", 300, std::nullopt, RecordStatus::Skipped),
                  failedPage});
        RunInfo recheck = Started("手机");
        recheck.kind = RunKind::Refresh;
        const RunId second = Kept(writer, recheck, {Found(Engine::Baidu, 1, "手机壳", 900, 60)});
        const RunId third = Kept(
            writer, Started("手机", {Engine::Baidu, Engine::Sogou}),
            {Found(Engine::Sogou, 1, "手机壳", 0, 70), Found(Engine::Sogou, 2, "手机支架", 50, 5)});
        return {first, second, third};
    }

    void Delete(const QString &path, const std::vector<RunId> &runs)
    {
        LibraryView view(path);
        ASSERT_TRUE(view.DeleteRuns(runs)) << view.Problem().value_or(QString()).toStdString();
    }

    QTemporaryDir m_dir;
};

// A library that recorded some of the runs, given the others by a copy, holds what a library that
// recorded them all holds; a second copy adds nothing.
TEST_F(LibraryCopying, CopiedRunsMergeAsIfRecordedAndCopyingTwiceAddsNothing)
{
    const QString all = PathOf("all.sqlite");
    const std::vector<RunId> runs = RecordAll(all);
    const QString from = PathOf("from.sqlite");
    const QString to = PathOf("to.sqlite");
    ASSERT_TRUE(QFile::copy(all, from));
    ASSERT_TRUE(QFile::copy(all, to));
    // TO keeps the re-check alone, FROM the rest and the re-check too.
    Delete(to, {runs[0], runs[2]});
    const QStringList before = Contents(from);

    const LibraryCopyResult copied = CopyLibrary(from, to);
    EXPECT_FALSE(copied.problem) << copied.problem.value_or(QString()).toStdString();
    EXPECT_TRUE(copied.opened);
    EXPECT_EQ(copied.runsCopied, 2);
    EXPECT_EQ(copied.recordsCopied, 5);
    EXPECT_EQ(copied.runsPresent, 1);
    EXPECT_EQ(copied.runsRunning, 0);
    EXPECT_EQ(Contents(to), Contents(all));
    EXPECT_EQ(Contents(from), before);

    const LibraryCopyResult again = CopyLibrary(from, to);
    EXPECT_FALSE(again.problem);
    EXPECT_EQ(again.runsCopied, 0);
    EXPECT_EQ(again.recordsCopied, 0);
    EXPECT_EQ(again.runsPresent, 3);
    EXPECT_EQ(Contents(to), Contents(all));
}

// A run still running stays behind until it ends; a cancel between runs leaves whole runs only,
// and the next copy brings the rest.
TEST_F(LibraryCopying, RunningRunsWaitAndCancelLeavesWholeRuns)
{
    const QString from = PathOf("from.sqlite");
    const QString to = PathOf("to.sqlite");
    LibraryWriter writer(from);
    for (const char *seed : {"手机", "电脑", "耳机"}) {
        std::vector<ResultRecord> records;
        for (const char *keyword : {"壳", "膜", "架"})
            records.push_back(
                Found(Engine::Baidu, 1, (std::string(seed) + keyword).c_str(), 100, 10));
        Kept(writer, Started(seed), records);
    }
    const RunId running = writer.BeginRun(Started("相机"));
    writer.AddRecord(running, Found(Engine::Baidu, 1, "相机包", 10, 1));
    writer.Flush();

    std::vector<std::pair<int, int>> heard;
    const LibraryCopyResult cancelled = CopyLibrary(
        from, to, [&](int done, int total) { heard.emplace_back(done, total); },
        [&] { return !heard.empty(); });
    EXPECT_FALSE(cancelled.problem);
    EXPECT_EQ(cancelled.runsCopied, 1);
    EXPECT_EQ(cancelled.recordsCopied, 3);
    EXPECT_EQ(cancelled.runsRunning, 1);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(RawFile(to).Rows(QStringLiteral("SELECT count(*), count(DISTINCT run) FROM records")),
              QStringList{QStringLiteral("3|1")});

    const LibraryCopyResult rest = CopyLibrary(from, to);
    EXPECT_EQ(rest.runsCopied, 2);
    EXPECT_EQ(rest.runsPresent, 1);
    EXPECT_EQ(rest.runsRunning, 1);

    writer.EndRun(running, RunOutcome::Completed, {});
    writer.Flush();
    const LibraryCopyResult ended = CopyLibrary(from, to);
    EXPECT_EQ(ended.runsCopied, 1);
    EXPECT_EQ(ended.recordsCopied, 1);
    EXPECT_EQ(ended.runsPresent, 3);
    EXPECT_EQ(ended.runsRunning, 0);
}

// Into a library that holds no run, a copy that fails midway leaves it empty, merged rows
// included, and the next copy brings everything; into one that holds runs, the runs before the
// failure stay.
TEST_F(LibraryCopying, FailureMidwayLeavesWholeRunsOnly)
{
    const QString all = PathOf("all.sqlite");
    const std::vector<RunId> runs = RecordAll(all);
    const QString to = PathOf("to.sqlite");
    {
        LibraryWriter writer(to);
    }
    // A disk that fills up as the last run's 手机支架 comes.
    const QString full =
        QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON records WHEN NEW.keyword = '手机支架' "
                       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    const auto count = [&to] {
        return RawFile(to).Rows(QStringLiteral("SELECT (SELECT count(*) FROM runs), "
                                               "(SELECT count(*) FROM records), "
                                               "(SELECT count(*) FROM keywords)"));
    };
    ASSERT_TRUE(RawFile(to).Exec(full));
    const LibraryCopyResult intoEmpty = CopyLibrary(all, to);
    ASSERT_TRUE(intoEmpty.problem);
    EXPECT_TRUE(intoEmpty.problem->contains(QStringLiteral("database or disk is full")));
    EXPECT_EQ(intoEmpty.runsCopied, 0);
    EXPECT_EQ(intoEmpty.recordsCopied, 0);
    EXPECT_EQ(count(), QStringList{QStringLiteral("0|0|0")});

    // The re-check first, alone: the copy that follows goes run by run.
    const QString recheckOnly = PathOf("recheck.sqlite");
    ASSERT_TRUE(QFile::copy(all, recheckOnly));
    Delete(recheckOnly, {runs[0], runs[2]});
    ASSERT_FALSE(CopyLibrary(recheckOnly, to).problem);
    const LibraryCopyResult intoHeld = CopyLibrary(all, to);
    ASSERT_TRUE(intoHeld.problem);
    EXPECT_EQ(intoHeld.runsCopied, 1);
    EXPECT_EQ(count(), QStringList{QStringLiteral("2|4|2")});

    ASSERT_TRUE(RawFile(to).Exec(QStringLiteral("DROP TRIGGER full")));
    EXPECT_EQ(CopyLibrary(all, to).runsCopied, 1);
    EXPECT_EQ(Contents(to), Contents(all));
}

// What cannot be copied from or to says why and makes nothing: FROM is only read.
TEST_F(LibraryCopying, UnusableLibrariesAreRefusedUntouched)
{
    const QString good = PathOf("good.sqlite");
    {
        LibraryWriter writer(good);
        Kept(writer, Started("手机"), {Found(Engine::Baidu, 1, "手机壳", 800, 40)});
    }
    const QString foreign = PathOf("seeds.txt");
    {
        QFile file(foreign);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("手机\n电脑\n");
    }
    const QString missing = PathOf("missing.sqlite");
    const QString withPassword = QStringLiteral("postgresql://user:secret@127.0.0.1/library");
    const struct
    {
        QString from;
        QString to;
        const char *says;
    } cases[] = {
        {missing, good, "不存在"},           {foreign, good, "不是SQLite数据库"},
        {good, foreign, "不是SQLite数据库"}, {withPassword, good, "含有密码"},
        {good, withPassword, "含有密码"},
    };
    // A library's journal files may come and go with any reader.
    const auto files = [this] {
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files);
        names.removeIf([](const QString &name) {
            return name.endsWith(QStringLiteral("-wal")) || name.endsWith(QStringLiteral("-shm"));
        });
        return names;
    };
    const QStringList held = files();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toStdString() + " -> " + c.to.toStdString());
        const LibraryCopyResult result = CopyLibrary(c.from, c.to);
        ASSERT_TRUE(result.problem);
        EXPECT_TRUE(result.problem->contains(QString::fromUtf8(c.says)))
            << result.problem->toStdString();
        EXPECT_FALSE(result.problem->contains(QStringLiteral("secret")));
        EXPECT_FALSE(result.opened);
        EXPECT_EQ(result.runsCopied, 0);
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(files(), held);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
