// The writer's journal: its file read back whole, or up to a frame cut off by a kill; what a
// left journal's replay adds to a library that holds part of its work already.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "library/JournalFormat.h"
#include "library/JournalReplay.h"
#include "library/LibraryJournal.h"
#include "library/LibraryWriter.h"
#include "library/RawLibraryFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// A run with every kind of value a record can carry, then its end.
std::vector<LibraryWork> SampleWork(RunId run)
{
    RunInfo info = Started("手机", {Engine::Baidu, Engine::Sogou});
    info.depth = 3;
    info.interval = 250;
    info.lowIndexFilter = false;
    info.mode = RunMode::Batch;
    info.kind = RunKind::Retry;
    info.retryOf = 42;
    info.started = QDateTime::fromMSecsSinceEpoch(999);
    ResultRecord skipped =
        Found(Engine::Sogou, 2, "手机壳", 0, std::nullopt, RecordStatus::Skipped);
    skipped.cause = FailureCause(FailureKind::HttpStatus, 503, "index.example", Gbk("繁忙"));
    skipped.failedLookup = Lookup::Index;
    return {RunBegun{run, info},
            RecordFound{run, Found(Engine::Baidu, 0, "手机", 300, std::nullopt), 1000},
            RecordFound{run, Found(Engine::Baidu, 1, "手机膜", 80, 8), 1001},
            RecordFound{run, skipped, 1002},
            RunEnded{run, RunOutcome::Stopped, {1, 2, 3, 4}, 1003}};
}

// Each piece of work as text, every value it carries: two are the same when these are.
std::string Describe(const LibraryWork &work)
{
    std::string text;
    const auto add = [&text](auto value) { text += std::to_string(value) + "|"; };
    if (const auto *begun = std::get_if<RunBegun>(&work)) {
        const RunInfo &info = begun->info;
        add(begun->run);
        add(info.started.toMSecsSinceEpoch());
        text += info.seed + "|";
        for (const Engine engine : info.engines)
            add(int(engine));
        add(info.depth);
        add(info.interval);
        add(info.lowIndexFilter);
        add(int(info.mode));
        add(int(info.kind));
        add(info.retryOf.value_or(-1));
    } else if (const auto *found = std::get_if<RecordFound>(&work)) {
        const ResultRecord &record = found->record;
        add(found->run);
        add(found->found);
        add(int(record.engine));
        add(record.level);
        text += record.keyword + "|";
        add(record.indexValue);
        add(record.pageCount.value_or(-1));
        for (const std::string &keyword : record.origin)
            text += keyword + ">";
        add(int(record.status));
        if (record.cause) {
            add(int(record.cause->kind));
            add(record.cause->status);
            text += record.cause->address + "|" + record.cause->detail + "|";
        }
        add(record.failedLookup ? int(*record.failedLookup) : -1);
        add(record.indexMeasured);
        add(record.pageCountMeasured);
    } else {
        const RunEnded &ended = std::get<RunEnded>(work);
        add(ended.run);
        add(int(ended.outcome));
        add(ended.counts.listed);
        add(ended.counts.filtered);
        add(ended.counts.skipped);
        add(ended.counts.requests);
        add(ended.ended);
    }
    return text;
}

std::vector<std::string> Described(const std::vector<LibraryWork> &work)
{
    std::vector<std::string> texts;
    for (const LibraryWork &item : work)
        texts.push_back(Describe(item));
    return texts;
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Journal : public testing::Test
{
protected:
    QTemporaryDir m_dir;
    const QString m_library = m_dir.filePath(QStringLiteral("library.sqlite"));
};

TEST_F(Journal, ReadsBackWhatWasHandedOverAndHowMuchIsKept)
{
    const std::vector<LibraryWork> work = SampleWork(7);
    LibraryJournal journal(m_library, QStringLiteral("session"));
    ASSERT_TRUE(journal.Usable());
    for (const LibraryWork &item : work)
        journal.Add(item);
    journal.Keep(2);
    ASSERT_TRUE(journal.Sync(Clock::now() + std::chrono::seconds(10)));
    const std::optional<JournalContents> read = ReadJournal(Contents(journal.Path()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->library, m_library);
    EXPECT_EQ(Described(read->work), Described(work));
    EXPECT_EQ(read->kept, 2u);
    // Closed with work not kept: the file stays for the next writer.
    EXPECT_TRUE(journal.Close(Clock::now() + std::chrono::seconds(10)));
    EXPECT_TRUE(QFile::exists(journal.Path()));
}

TEST_F(Journal, AllKeptGoesBackToItsHeaderAndIsRemovedAtTheEnd)
{
    LibraryJournal journal(m_library, QStringLiteral("session"));
    for (const LibraryWork &item : SampleWork(7))
        journal.Add(item);
    journal.Keep(5);
    // The sync after everything is kept cuts the file back to its header.
    ASSERT_TRUE(journal.Sync(Clock::now() + std::chrono::seconds(10)));
    ASSERT_TRUE(journal.Sync(Clock::now() + std::chrono::seconds(10)));
    EXPECT_EQ(Contents(journal.Path()), JournalHeader(m_library));
    journal.Add(SampleWork(8)[0]);
    ASSERT_TRUE(journal.Sync(Clock::now() + std::chrono::seconds(10)));
    const std::optional<JournalContents> read = ReadJournal(Contents(journal.Path()));
    ASSERT_TRUE(read);
    EXPECT_EQ(Described(read->work), Described({SampleWork(8)[0]}));
    EXPECT_EQ(read->kept, 0u);
    journal.Keep(6);
    EXPECT_TRUE(journal.Close(Clock::now() + std::chrono::seconds(10)));
    EXPECT_FALSE(QFile::exists(journal.Path()));
}

// A kill mid-write leaves the file cut anywhere, or its last frame half written: whatever was
// whole before it holds, and the rest is left out.
TEST_F(Journal, ACutOrTornTailLosesNothingBeforeIt)
{
    const std::vector<LibraryWork> work = SampleWork(7);
    QByteArray whole = JournalHeader(m_library);
    const qsizetype header = whole.size();
    std::vector<qsizetype> ends;
    for (const LibraryWork &item : work) {
        AppendWorkFrame(whole, item);
        ends.push_back(whole.size());
    }
    const std::vector<std::string> described = Described(work);
    for (qsizetype size = header; size <= whole.size(); ++size) {
        const std::optional<JournalContents> read = ReadJournal(whole.left(size));
        ASSERT_TRUE(read) << size;
        const std::size_t complete =
            std::size_t(std::upper_bound(ends.begin(), ends.end(), size) - ends.begin());
        EXPECT_EQ(Described(read->work),
                  std::vector<std::string>(described.begin(), described.begin() + complete))
            << size;
    }
    // The last frame's bytes garbled, each in turn: the frames before it hold.
    for (qsizetype at = ends[ends.size() - 2]; at < whole.size(); ++at) {
        QByteArray torn = whole;
        torn[at] = char(torn[at] ^ 0x5a);
        const std::optional<JournalContents> read = ReadJournal(torn);
        ASSERT_TRUE(read) << at;
        EXPECT_EQ(Described(read->work),
                  std::vector<std::string>(described.begin(), described.end() - 1))
            << at;
    }
    // Cut inside its header, or not a journal at all: nothing to replay.
    EXPECT_FALSE(ReadJournal(whole.left(header - 1)));
    EXPECT_FALSE(ReadJournal(QByteArray("SQLite format 3")));
}

TEST(JournalReplay, AddsOnlyWhatTheLibraryLacks)
{
    const std::vector<LibraryWork> work = SampleWork(7);
    const std::vector<std::string> all = Described(work);
    const std::string interrupted =
        Describe(RunEnded{7, RunOutcome::Interrupted, {1, 0, 1, 0}, 1002});
    struct Case
    {
        const char *name;
        std::size_t journalled;  // of the sample's work
        std::size_t kept;
        std::optional<RunHeld> held;
        std::vector<std::string> replayed;
    };
    const Case cases[] = {
        {"not in the library", 5, 0, RunHeld{}, all},
        {"begun and two records kept",
         5,
         3,
         RunHeld{true, RunOutcome::Running, 2},
         {all[3], all[4]}},
        {"committed, its mark lost", 5, 3, RunHeld{true, RunOutcome::Running, 3}, {all[4]}},
        {"all committed, no mark", 5, 0, RunHeld{true, RunOutcome::Stopped, 3}, {}},
        {"marked interrupted by another writer",
         5,
         4,
         RunHeld{true, RunOutcome::Interrupted, 3},
         {all[4]}},
        {"killed before its end",
         4,
         1,
         RunHeld{true, RunOutcome::Running, 0},
         {all[1], all[2], all[3], interrupted}},
        {"all kept", 5, 5, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        JournalContents journal;
        journal.work.assign(work.begin(), work.begin() + std::ptrdiff_t(c.journalled));
        journal.kept = c.kept;
        int asked = 0;
        const std::optional<std::vector<LibraryWork>> replay =
            WorkToReplay(journal, [&](RunId run) -> std::optional<RunHeld> {
                ++asked;
                EXPECT_EQ(run, 7);
                return c.held;
            });
        ASSERT_TRUE(replay) << c.name;
        EXPECT_EQ(Described(*replay), c.replayed) << c.name;
        EXPECT_EQ(asked, c.held ? 1 : 0) << c.name;
    }
    // A library that cannot say: nothing replayed now.
    JournalContents journal;
    journal.work = work;
    EXPECT_FALSE(WorkToReplay(journal, [](RunId) { return std::nullopt; }));
}

// A program killed after its last commit and before its mark: its journal replayed into the
// library that holds the run already adds nothing, and goes.
TEST_F(Journal, ReplayAfterACommitWithoutItsMarkAddsNothing)
{
    RunId run = 0;
    std::vector<ResultRecord> records;
    for (int i = 0; i < 20; ++i)
        records.push_back(Found(Engine::Baidu, 1, "手机壳", i, 1));
    {
        LibraryWriter writer(m_library);
        run = Kept(writer, Started("手机"), records);
    }
    const QString counts =
        QStringLiteral("SELECT (SELECT count(*) FROM records), (SELECT sum(times) FROM keywords)");
    const QStringList counted = RawFile(m_library).Rows(counts);
    ASSERT_EQ(counted, QStringList{QStringLiteral("20|20")});
    {
        LibraryJournal journal(m_library, QStringLiteral("killed"));
        journal.Add(RunBegun{run, Started("手机")});
        for (const ResultRecord &record : records)
            journal.Add(RecordFound{run, record, 1000});
        journal.Add(RunEnded{run, RunOutcome::Completed, {}, 2000});
        ASSERT_TRUE(journal.Close(Clock::now() + std::chrono::seconds(10)));
    }
    ASSERT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.outbox-*")}, QDir::Files).size(), 1);
    LibraryWriter(m_library).Flush();
    EXPECT_EQ(RawFile(m_library).Rows(counts), counted);
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.outbox-*")}, QDir::Files),
              QStringList{});
}

}  // namespace
