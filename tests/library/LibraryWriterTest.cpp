/*
 * Drives a LibraryWriter against real SQLite files in temporary directories, then reads the
 * outcome back over another connection: RawFile for plain rows, LibraryView for what the program
 * itself would read. The usual path is to begin a run, add records, end the run, flush, and
 * compare rows. A busy library is made by a RawFile that holds an exclusive transaction. The end
 * of a program is made by starting this executable again as a child, which main sends to write a
 * run and quit instead of testing. Adding a record does not mean it is stored yet, so the order of
 * flush, lock, release and close is what the tests turn on.
 */
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "library/LibrarySchema.h"
#include "library/LibraryView.h"
#include "library/LibraryWriter.h"
#include "library/RawLibraryFile.h"
#include "support/ChildProcess.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Set from argv[0] in main before the tests start. The child leaves main's path earlier and never
// needs it.
std::string g_program;  // this test program, run again as a child

// The child's part: a run of ten records kept in the library at `path`, then the end at once,
// as the program ends; `close` says whether the writer is closed first, as the program does.
[[noreturn]] void WriteAndQuit(const QString &path, bool close)
{
    LibraryWriter writer(path);
    const RunId run = writer.BeginRun(Started("手机"));
    // Ten records of one keyword, with index values 10 to 19 and a page count of 5 each.
    for (int i = 0; i < 10; ++i)
        writer.AddRecord(run, Found(Engine::Baidu, 1, "手机壳", 10 + i, 5));
    writer.EndRun(run, RunOutcome::Completed, {10, 0, 0, 10});
    // Close takes a point in time, not a duration, so the allowed wait is added to the present
    // moment.
    if (close)
        writer.Close(Clock::now() + LibraryWriter::kEndWait);
    else
        writer.Flush();
    // Ends without running any destructor. Returning would destroy the writer and tidy up after
    // it; without Close its lock file must stay behind, which LockFilesOfEndedProgramsGoAtStart
    // relies on.
    std::_Exit(0);
}

QByteArray Contents(const QString &path)
{
    // A file that can't be opened reads as empty, so a comparison with the expected non-empty
    // bytes fails instead of stopping the test.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// googletest builds a new fixture for each test, so each starts in an empty directory that is
// removed with the fixture.
class LibraryWriting : public testing::Test
{
protected:
    // Gives bare file names without the directory; a caller that wants to look at the file has to
    // join them with m_dir. Hidden entries are asked for because QDir leaves them out otherwise.
    QStringList LockFiles() const
    {
        return QDir(m_dir.path())
            .entryList({QStringLiteral("library.sqlite.writer-*.lock")},
                       QDir::Files | QDir::Hidden);
    }

    QTemporaryDir m_dir;
    // Built from m_dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    const QString m_path = m_dir.filePath(QStringLiteral("library.sqlite"));
};

// A value whose measured flag is off is stored as NULL, which Rows shows as "-", and does not
// displace an earlier value in the merged keyword row. 手机壳 is given 300 and 60, then nothing and
// 40, and merges to 300 and 40. 手机膜 is given 80 and 8, then nothing at all, and keeps both. The
// times column still counts both records of each.
TEST_F(LibraryWriting, OnlyMeasuredValuesAreStored)
{
    // An index page without data: the line shows the stand-in 1, the record keeps the cause.
    ResultRecord refused = Found(Engine::Baidu, 1, "手机壳", 1, 40);
    // Only the index is marked unmeasured. The page count of 40 stays valid although the record
    // carries a failure cause.
    refused.indexMeasured = false;
    refused.cause = FailureCause{FailureKind::UnexpectedPage, 200, "index.example/login", "login"};
    // An index page without today's row and a search page without its count.
    ResultRecord noRow = Found(Engine::Baidu, 1, "手机膜", 1, 0);
    noRow.indexMeasured = false;
    noRow.pageCountMeasured = false;
    LibraryWriter writer(m_path);
    Kept(writer, Started("手机"),
         {Found(Engine::Baidu, 1, "手机壳", 300, 60), Found(Engine::Baidu, 1, "手机膜", 80, 8)});
    Kept(writer, Started("手机"), {refused, noRow});
    RawFile file(m_path);
    EXPECT_EQ(file.Rows(QStringLiteral("SELECT keyword, index_value, page_count, cause_kind "
                                       "FROM records ORDER BY id")),
              (QStringList{
                  QStringLiteral("手机壳|300|60|-"),
                  QStringLiteral("手机膜|80|8|-"),
                  QStringLiteral("手机壳|-|40|unexpected_page"),
                  QStringLiteral("手机膜|-|-|-"),
              }));
    // The merged rows keep the latest measured values; the page count of 40 was measured.
    EXPECT_EQ(file.Rows(QStringLiteral(
                  "SELECT keyword, index_value, page_count, times FROM keywords ORDER BY keyword")),
              (QStringList{QStringLiteral("手机壳|300|40|2"), QStringLiteral("手机膜|80|8|2")}));
    LibraryView view(m_path);
    // The keyword is looked up by its GBK bytes, not by its UTF-8 text. It has two records but one
    // point, since the record without a measured index adds none to the trend.
    const std::vector<IndexPoint> trend = view.IndexTrend(QByteArray::fromStdString(Gbk("手机壳")));
    ASSERT_EQ(trend.size(), 1u);
    EXPECT_EQ(trend[0].indexValue, 300);
}

// Builds a version 2 library by hand, lets a writer open it, and checks that numbers which only
// stood in for a failed lookup have become NULL while the measured ones remain.
TEST_F(LibraryWriting, VersionTwoFileLosesItsStandIns)
{
    {
        // The block closes this connection before the writer opens the file to upgrade it.
        RawFile file(m_path);
        for (const char *statement : kVersionOneTables)
            file.Exec(QString::fromLatin1(statement));
        for (const char *statement : {
                 "CREATE TABLE keywords(id INTEGER PRIMARY KEY, keyword_gbk BLOB NOT NULL UNIQUE, "
                 "keyword TEXT NOT NULL, sort_key BLOB NOT NULL, index_value INTEGER, "
                 "index_time INTEGER, page_count INTEGER, page_time INTEGER, "
                 "competition REAL GENERATED ALWAYS AS (CASE WHEN index_value > 0 AND page_count "
                 "IS NOT NULL THEN CAST(page_count AS REAL) / index_value END) VIRTUAL, "
                 "engines INTEGER NOT NULL, level INTEGER NOT NULL, times INTEGER NOT NULL, "
                 "listed INTEGER NOT NULL, first_found INTEGER NOT NULL, "
                 "last_updated INTEGER NOT NULL, origin TEXT NOT NULL)",
                 "INSERT INTO runs VALUES(7, 's', 1000, 2000, 'x', x'78', 1, 1, 0, 0, 'window', "
                 "'completed', 4, 0, 1, 9)",
                 // ab: measured 20, then a refused index lookup kept as 1.
                 // cd: a failed page count kept as 0 beside a measured index value.
                 // ef: a bad depth setting; its values were read.
                 // gh: failed before any lookup, at the interval.
                 "INSERT INTO records(run, engine, level, keyword, keyword_gbk, index_value, "
                 "page_count, origin, status, cause_kind, cause_status, cause_detail, "
                 "failed_lookup, found) VALUES"
                 "(7, 1, 1, 'ab', x'6162', 20, 4, 'x > ab', 'listed', NULL, NULL, NULL, NULL, "
                 "1100),"
                 "(7, 1, 1, 'ab', x'6162', 1, 6, 'x > ab', 'listed', 'unexpected_page', 200, "
                 "x'6c6f67696e', NULL, 1200),"
                 "(7, 1, 2, 'cd', x'6364', 30, 0, 'x > cd', 'skipped', 'timed_out', 0, NULL, "
                 "'page_count', 1300),"
                 "(7, 1, 0, 'ef', x'6566', 50, NULL, '', 'listed', 'bad_setting', 0, "
                 "x'6465707468', NULL, 1400),"
                 "(7, 1, 1, 'gh', x'6768', 0, NULL, 'x > gh', 'skipped', 'bad_setting', 0, "
                 "x'696e74657276616c', 'interval', 1500)",
                 "INSERT INTO keywords(keyword_gbk, keyword, sort_key, index_value, index_time, "
                 "page_count, page_time, engines, level, times, listed, first_found, "
                 "last_updated, origin) VALUES"
                 "(x'6162', 'ab', x'01', 1, 1200, 6, 1200, 1, 1, 2, 2, 1100, 1200, 'x > ab'),"
                 "(x'6364', 'cd', x'02', 30, 1300, 0, 1300, 1, 2, 1, 0, 1300, 1300, 'x > cd'),"
                 "(x'6566', 'ef', x'03', 50, 1400, NULL, NULL, 1, 0, 1, 1, 1400, 1400, ''),"
                 "(x'6768', 'gh', x'04', 0, 1500, NULL, NULL, 1, 1, 1, 0, 1500, 1500, 'x > gh')",
                 "PRAGMA user_version = 2",
             })
            file.Exec(QString::fromLatin1(statement));
    }
    LibraryWriter writer(m_path);
    // Waits until the opening, and the upgrade with it, is over; only then do Problem and the rows
    // say anything.
    writer.Flush();
    EXPECT_EQ(writer.Problem(), std::nullopt);
    RawFile file(m_path);
    EXPECT_EQ(file.Rows(QStringLiteral("PRAGMA user_version")),
              QStringList{QString::number(kLibraryVersion)});
    // The failure kind alone doesn't decide. Both ef and gh have bad_setting, but ef names no
    // failed lookup and keeps its 50, while gh failed at the interval and loses its 0. For cd only
    // the page count failed, so 30 stays and 0 goes.
    EXPECT_EQ(
        file.Rows(
            QStringLiteral("SELECT keyword, index_value, page_count FROM records ORDER BY id")),
        (QStringList{QStringLiteral("ab|20|4"), QStringLiteral("ab|-|6"), QStringLiteral("cd|30|-"),
                     QStringLiteral("ef|50|-"), QStringLiteral("gh|-|-")}));
    // Recomputed: the latest measured value, the collation keys kept.
    EXPECT_EQ(file.Rows(QStringLiteral("SELECT keyword, index_value, index_time, page_count, "
                                       "page_time, times, hex(sort_key) FROM keywords "
                                       "ORDER BY keyword")),
              (QStringList{
                  QStringLiteral("ab|20|1100|6|1200|2|01"), QStringLiteral("cd|30|1300|-|-|1|02"),
                  QStringLiteral("ef|50|1400|-|-|1|03"), QStringLiteral("gh|-|-|-|-|1|04")}));
}

TEST_F(LibraryWriting, ABusyLibraryIsWaitedForAndLosesNoRecord)
{
    constexpr int kRecords = 300;
    // Held once the writer has opened the file, or already while it opens it.
    for (const bool heldAtOpening : {false, true}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("library.sqlite"));
        // Creates the library and closes it again, so that the holder has a finished file to lock
        // even before the writer under test opens it.
        LibraryWriter(path).Flush();
        // The lambda is connected without a receiver object, so Qt calls it directly in the thread
        // that emits. What it shares with the test is therefore atomic.
        std::atomic<int> busyChanges = 0;
        std::atomic<bool> busy = false;
        {
            // On the heap so that the connection can be closed in mid-test, before the writer's
            // last flush.
            auto holder = std::make_unique<RawFile>(path);
            if (heldAtOpening)
                holder->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
            LibraryWriter writer(path);
            QObject::connect(&writer, &LibraryWriter::BusyChanged, [&](bool now) {
                busy = now;
                ++busyChanges;
            });
            const RunId run = writer.BeginRun(Started("手机"));
            if (!heldAtOpening) {
                // Makes sure the writer has opened the file and stored the run before the lock is
                // taken. Without it both rounds could turn into the same case.
                writer.Flush();
                holder->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
            }
            for (int i = 0; i < kRecords; ++i) {
                // 300 records over 50 keywords make 6 for each, so the merged table must end with
                // 50 rows whose times add up to 300.
                const std::string keyword = "k" + std::to_string(i % 50);
                writer.AddRecord(run, Found(Engine::Baidu, 1, keyword.c_str(), i, 1));
            }
            // Held well past the writer's own busy wait and the connection's 5 s default.
            const auto until = Clock::now() + 6s;
            while (Clock::now() < until)
                std::this_thread::sleep_for(50ms);
            // Still waiting after the whole 6 s: the writer has not given up on the library.
            EXPECT_TRUE(busy) << heldAtOpening;
            holder->Exec(QStringLiteral("COMMIT"));
            holder.reset();
            writer.EndRun(run, RunOutcome::Completed, {kRecords, 0, 0, kRecords});
            writer.Flush();
            EXPECT_FALSE(busy) << heldAtOpening;
            // One change to busy and one back. Retries in between must not be announced as further
            // changes.
            EXPECT_EQ(busyChanges, 2) << heldAtOpening;
            EXPECT_EQ(writer.Problem(), std::nullopt) << heldAtOpening;
        }
        RawFile file(path);
        EXPECT_EQ(file.Rows(QStringLiteral("SELECT count(*) FROM records")),
                  QStringList{QString::number(kRecords)});
        EXPECT_EQ(file.Rows(QStringLiteral("SELECT count(*), sum(times) FROM keywords")),
                  QStringList{QStringLiteral("50|%1").arg(kRecords)});
        EXPECT_EQ(file.Rows(QStringLiteral("SELECT outcome FROM runs")),
                  QStringList{QStringLiteral("completed")});
    }
}

// Records beyond what the writer keeps in memory go to a journal file beside the library, and the
// same writer brings them in once the lock is gone.
TEST_F(LibraryWriting, PastItsMemoryBoundABusyWriterKeepsTheRestInItsJournal)
{
    // 500 more than the bound, so that some records are sure not to fit in memory.
    constexpr int kGiven = int(LibraryWriter::kKeptWhileBusy) + 500;
    LibraryWriter writer(m_path);
    int said = 0;
    QObject::connect(&writer, &LibraryWriter::ProblemFound, [&](const QString &) { ++said; });
    std::atomic<bool> busy = false;
    QObject::connect(&writer, &LibraryWriter::BusyChanged, [&](bool now) { busy = now; });
    const RunId run = writer.BeginRun(Started("手机"));
    writer.Flush();
    auto holder = std::make_unique<RawFile>(m_path);
    holder->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
    // The writer has work in hand and waits: what follows waits in memory.
    writer.AddRecord(run, Found(Engine::Baidu, 1, "手机壳", 0, 1));
    // Waits up to 200 times 50 ms, 10 s in all, but goes on as soon as the writer reports that it
    // is busy.
    for (int i = 0; i < 200 && !busy; ++i)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(busy);
    for (int i = 0; i < kGiven; ++i)
        writer.AddRecord(run, Found(Engine::Baidu, 1, "手机壳", i, 1));
    holder->Exec(QStringLiteral("COMMIT"));
    holder.reset();
    writer.EndRun(run, RunOutcome::Completed, {});
    writer.Flush();
    // Delivers what has been posted to this thread before the count is read; main never runs an
    // event loop that would do so.
    QCoreApplication::processEvents();
    // The problem is announced once, not once for each record over the bound.
    EXPECT_EQ(said, 1);
    ASSERT_TRUE(writer.Problem());
    EXPECT_TRUE(writer.Problem()->contains(QString::number(LibraryWriter::kKeptWhileBusy)))
        << writer.Problem()->toStdString();
    EXPECT_TRUE(writer.Problem()->contains(QStringLiteral(".outbox-")))
        << writer.Problem()->toStdString();
    // Once the library is free, the writer takes the rest up from the journal, then what
    // comes next.
    const RunId next = writer.BeginRun(Started("手机"));
    writer.AddRecord(next, Found(Engine::Baidu, 1, "手机膜", 1, 1));
    writer.EndRun(next, RunOutcome::Completed, {});
    writer.Flush();
    RawFile file(m_path);
    // Counted run by run, so a record from the journal that landed in the wrong run would show.
    // The first run has kGiven records plus the one that made the writer busy.
    EXPECT_EQ(file.Rows(QStringLiteral("SELECT outcome, (SELECT count(*) FROM records WHERE "
                                       "run = runs.id) FROM runs ORDER BY started")),
              (QStringList{QStringLiteral("completed|%1").arg(kGiven + 1),
                           QStringLiteral("completed|1")}));
    // True means that nothing was left unwritten, and so no journal may remain either.
    EXPECT_TRUE(writer.Close(Clock::now() + LibraryWriter::kEndWait));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.outbox-*")}, QDir::Files),
              QStringList{});
}

// As in the test before, but the lock outlasts the writer, so a second writer has to finish the
// work from the journal.
TEST_F(LibraryWriting, PastItsMemoryBoundAWriterClosedWhileBusyLeavesTheRestToTheNext)
{
    constexpr int kGiven = int(LibraryWriter::kKeptWhileBusy) + 500;
    auto writer = std::make_unique<LibraryWriter>(m_path);
    std::atomic<bool> busy = false;
    QObject::connect(writer.get(), &LibraryWriter::BusyChanged, [&](bool now) { busy = now; });
    const RunId run = writer->BeginRun(Started("手机"));
    writer->Flush();
    auto holder = std::make_unique<RawFile>(m_path);
    holder->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
    writer->AddRecord(run, Found(Engine::Baidu, 1, "手机壳", 0, 1));
    for (int i = 0; i < 200 && !busy; ++i)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(busy);
    for (int i = 0; i < kGiven; ++i)
        writer->AddRecord(run, Found(Engine::Baidu, 1, "手机壳", i, 1));
    writer->EndRun(run, RunOutcome::Completed, {});
    // The library is still locked at the deadline, so Close reports that it could not write
    // everything.
    EXPECT_FALSE(writer->Close(Clock::now() + LibraryWriter::kEndWait));
    // The writer must be gone before the lock is released. Otherwise the rows found below could be
    // its own work and prove nothing about the journal.
    writer.reset();
    holder->Exec(QStringLiteral("COMMIT"));
    holder.reset();
    LibraryWriter(m_path).Flush();
    RawFile file(m_path);
    // Exactly kGiven + 1: nothing lost between memory and journal, and nothing taken in twice. The
    // end of the run went the same way, hence the completed outcome.
    EXPECT_EQ(file.Rows(QStringLiteral("SELECT count(*) FROM records")),
              QStringList{QString::number(kGiven + 1)});
    EXPECT_EQ(file.Rows(QStringLiteral("SELECT outcome FROM runs")),
              QStringList{QStringLiteral("completed")});
}

TEST_F(LibraryWriting, CloseGivesUpOnABusyLibraryAndTheNextWriterTakesTheRunFromTheJournal)
{
    auto writer = std::make_unique<LibraryWriter>(m_path);
    const RunId run = writer->BeginRun(Started("手机"));
    writer->Flush();
    auto holder = std::make_unique<RawFile>(m_path);
    holder->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
    writer->AddRecord(run, Found(Engine::Baidu, 1, "手机壳", 100, 10));
    writer->EndRun(run, RunOutcome::Closed, {1, 0, 0, 2});
    const auto start = Clock::now();
    // The deadline is counted from the same start as the measured time, so the limit below covers
    // the whole call.
    EXPECT_FALSE(writer->Close(start + LibraryWriter::kEndWait));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(seconds, 5.0);
    std::printf("Close with the library held elsewhere took %.3f s\n", seconds);
    // Giving up still removes the lock file; only the journal is left for the next writer.
    EXPECT_EQ(LockFiles(), QStringList{});
    ASSERT_TRUE(writer->JournalLeft());
    // Given up: nothing more is written by it, even once the lock is free.
    writer.reset();
    holder->Exec(QStringLiteral("COMMIT"));
    holder.reset();

    LibraryView view(m_path);
    ASSERT_EQ(view.Runs().size(), 1u);
    // The run's beginning was flushed before the lock, its end was not, so a reader still sees it
    // as running.
    EXPECT_EQ(view.Runs()[0].outcome, RunOutcome::Running);
    // The next writer finds the rest of the run in the journal, once, however often it opens.
    for (int opening = 0; opening < 2; ++opening) {
        LibraryWriter(m_path).Flush();
        ASSERT_EQ(view.Runs().size(), 1u);
        EXPECT_EQ(view.Runs()[0].outcome, RunOutcome::Closed);
        // The first of the four counts given to EndRun, 1, comes back as listed. The second round
        // finds no journal to take in, so the run and its single record must not be doubled.
        EXPECT_EQ(view.Runs()[0].counts.listed, 1);
        EXPECT_EQ(RawFile(m_path).Rows(QStringLiteral("SELECT count(*) FROM records")),
                  QStringList{QStringLiteral("1")});
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.outbox-*")}, QDir::Files),
              QStringList{});
}

TEST_F(LibraryWriting, TheEndLeavesNoLockFileAndFoldsTheJournalBack)
{
    struct Case
    {
        const char *name;
        // Writes at least one record to the library at the given path and ends the writer in its
        // own way.
        std::function<void(const QString &)> write;
    };
    const Case cases[] = {
        {"writer destroyed",
         [](const QString &path) {
             // No Close is called here; the destructor at the end of the scope has to do the
             // tidying.
             LibraryWriter writer(path);
             Kept(writer, Started("手机"), {Found(Engine::Baidu, 1, "手机壳", 10, 5)});
         }},
        {"quick exit after closing",
         [](const QString &path) {
             ChildProcess child(g_program, {"--write-and-quit", path.toStdString(), "close"});
             // A failed ASSERT leaves only this lambda, so the checks in the loop below still run
             // for the case.
             ASSERT_TRUE(child.Started()) << child.StartError();
             ASSERT_TRUE(child.WaitForExit(30s));
             EXPECT_EQ(child.ExitCode(), 0) << child.TakeErrors();
         }},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("library.sqlite"));
        c.write(path);
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.lock")}, QDir::Files),
                  QStringList{})
            << c.name;
        // The size is 0 for a missing file as well, so a removed log and an emptied one both pass.
        // Checked before RawFile opens the library, because a new connection may create the log
        // again.
        EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0) << c.name;
        RawFile file(path);
        EXPECT_NE(file.Rows(QStringLiteral("SELECT count(*) FROM records")),
                  QStringList{QStringLiteral("0")})
            << c.name;
    }
}

TEST_F(LibraryWriting, LockFilesOfEndedProgramsGoAtStart)
{
    ChildProcess child(g_program, {"--write-and-quit", m_path.toStdString(), "no-close"});
    ASSERT_TRUE(child.Started()) << child.StartError();
    ASSERT_TRUE(child.WaitForExit(30s));
    // Left by the child, which flushed but ended without closing its writer.
    ASSERT_EQ(LockFiles().size(), 1);
    LibraryWriter writer(m_path);
    writer.Flush();
    // Only the living writer's own.
    ASSERT_EQ(LockFiles().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(QDir(m_dir.path()).filePath(LockFiles()[0])));
    writer.Close(Clock::now() + LibraryWriter::kEndWait);
    EXPECT_EQ(LockFiles(), QStringList{});
}

// The window's writer and reader are two connections of one program; another program writing
// and closing meanwhile leaves their write-ahead log in place, and what they write next is kept.
TEST_F(LibraryWriting, AnotherProgramEndingLeavesTheLogOfAWriterAndReaderOfOneProgram)
{
    LibraryWriter writer(m_path);
    Kept(writer, Started("手机"), {Found(Engine::Baidu, 1, "手机壳", 10, 5)});
    // Kept open to the end of the test, so that the library has two connections of this program
    // while the child comes and goes.
    const LibraryView reader(m_path);
    ASSERT_TRUE(reader.Usable());
    {
        ChildProcess child(g_program, {"--write-and-quit", m_path.toStdString(), "close"});
        ASSERT_TRUE(child.Started()) << child.StartError();
        ASSERT_TRUE(child.WaitForExit(30s));
        ASSERT_EQ(child.ExitCode(), 0) << child.TakeErrors();
    }
    // SQLite removes the log when the last connection closes. The child's was not the last, as the
    // writer and the reader are still connected.
    EXPECT_TRUE(QFileInfo::exists(m_path + QStringLiteral("-wal")));
    // Seen by every other reader at once, not only once the writer closes.
    Kept(writer, Started("电脑"), {Found(Engine::Baidu, 1, "电脑包", 20, 5)});
    // Three runs: the first one here, the child's, and the one just written. The writer is still
    // open, so its closing can't be what made the last run visible.
    EXPECT_EQ(RawFile(m_path).Rows(QStringLiteral("SELECT count(*) FROM runs")),
              QStringList{QStringLiteral("3")});
}

// A plain text file at the library's path must survive byte for byte, while the run given to the
// writer is kept in the journal.
TEST_F(LibraryWriting, AFileThatIsNoDatabaseIsRefusedAndLeftAsItIs)
{
    const QByteArray seeds = QStringLiteral("手机\n手机壳\n").toUtf8();
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(seeds);
    }
    {
        LibraryWriter writer(m_path);
        // A run can be begun and ended even though the file is refused; the failure shows in
        // Problem, not at these calls.
        writer.EndRun(writer.BeginRun(Started("手机")), RunOutcome::Completed, {});
        writer.Flush();
        ASSERT_TRUE(writer.Problem());
        EXPECT_TRUE(writer.Problem()->startsWith(QStringLiteral("词库无法写入：")));
        EXPECT_TRUE(writer.Problem()->contains(QStringLiteral("不是SQLite数据库")));
    }
    EXPECT_EQ(Contents(m_path), seeds);
    // Beside it only the writer's journal, which keeps the run for when the file is a library.
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files);
    // QDir sorts by name, so the library comes first, its name being the beginning of the
    // journal's.
    ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
    EXPECT_EQ(files[0], QStringLiteral("library.sqlite"));
    EXPECT_TRUE(files[1].startsWith(QStringLiteral("library.sqlite.outbox-")));
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Decided before googletest sees the arguments. Exactly three arguments with the switch first
    // make a child; all else is a normal test run. WriteAndQuit does not return, so a child never
    // goes on to run tests.
    if (argc == 4 && std::strcmp(argv[1], "--write-and-quit") == 0)
        WriteAndQuit(QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "close") == 0);
    g_program = argv[0];
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
