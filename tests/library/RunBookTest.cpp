/*
 * Runs six small crawls through a RunBook and checks the outcome it settles on, first as End
 * returns it and then as the library kept it. Each case gets a library of its own, written through
 * a LibraryWriter and read back through a LibraryView once the writer is gone. What varies is
 * whether a record was refused, whether the engine failed and whether the run was stopped.
 */
#include <vector>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "library/LibraryView.h"
#include "library/LibraryWriter.h"
#include "library/RunBook.h"

namespace {

ResultRecord Found(RecordStatus status, std::optional<FailureCause> cause = std::nullopt)
{
    ResultRecord record;
    record.level = 1;
    record.keyword = record.query = "k";
    record.origin = {"seed", "k"};
    record.status = status;
    record.cause = std::move(cause);
    return record;
}

// The window and a batch keep their runs' books in a RunBook: the same records end a run the same
// way, and the library has it as it ended, once.
TEST(RunBook, EndsARunAsItsRecordsSay)
{
    struct Case
    {
        const char *name;
        bool refused;
        bool failed;
        bool stopped;
        RunOutcome outcome;
    };
    // The last two cases fix the precedence: a refusal outweighs both a stop and a failure.
    const Case cases[] = {
        {"completed", false, false, false, RunOutcome::Completed},
        {"stopped", false, false, true, RunOutcome::Stopped},
        {"failed", false, true, false, RunOutcome::Error},
        {"refused", true, false, false, RunOutcome::Refused},
        {"refused and stopped", true, false, true, RunOutcome::Refused},
        {"refused and failed", true, true, false, RunOutcome::Refused},
    };
    const FailureCause refusal{FailureKind::HttpStatus, 403, "index.example", {}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("library.sqlite"));
        {
            LibraryWriter writer(path);
            RunBook book(&writer);
            RunInfo run;
            run.seed = "seed";
            run.engines = {Engine::Baidu};
            book.Begin(run);
            book.CountRequest(Engine::Baidu);
            book.Add(Engine::Baidu, Found(RecordStatus::Listed));
            if (c.refused)
                book.Add(Engine::Baidu, Found(RecordStatus::Skipped, refusal));
            // A failure of the engine adds no record, so the sizes and counts below depend on
            // c.refused alone.
            if (c.failed)
                book.Fail(Engine::Baidu, std::nullopt);
            EXPECT_EQ(book.End(c.stopped), c.outcome);
            // The run has already ended, so this must change nothing: the library is expected to
            // hold c.outcome and not Closed.
            book.EndAs(RunOutcome::Closed);
            // The records can still be asked for after the run's end.
            EXPECT_EQ(book.RecordsOf(Engine::Baidu).size(), c.refused ? 2u : 1u);
            // Problem is asked only after the flush, when the writes have been carried out.
            writer.Flush();
            EXPECT_FALSE(writer.Problem());
        }
        const std::vector<RunSummary> runs = LibraryView(path).Runs();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].outcome, c.outcome);
        EXPECT_EQ(runs[0].counts.listed, 1);
        EXPECT_EQ(runs[0].counts.skipped, c.refused ? 1 : 0);
        EXPECT_EQ(runs[0].counts.requests, 1);
    }
}

}  // namespace
