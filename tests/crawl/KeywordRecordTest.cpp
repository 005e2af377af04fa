// Every keyword a crawl finds keeps a record: listed, filtered, or skipped with its cause.
#include <algorithm>

#include "crawl/CrawlFixture.h"
#include "crawl/Engines.h"
#include "crawl/Tbaidu.h"
#include "crawl/Tsogou.h"

namespace {

// Runs crawl workers on the test thread against the scripted loopback sites and compares the
// records left in the recording control with lists written out by hand. A test scripts the sites
// and settings first, then runs a worker, then reads the control, because the whole crawl is over
// when Execute returns. Records are held per engine, so one test can run both workers on the
// shared control and check each list by itself. The last test builds its workers from the engine
// table and gives each run a control of its own.
struct Expected
{
    std::string keyword;
    RecordStatus status;
    // Compared by kind alone, so a differing status or detail goes unnoticed here. A cause may
    // stand beside Listed or Filtered too.
    std::optional<FailureKind> cause;
    // Expected for skipped keywords alone: the lookup that stopped them.
    std::optional<Lookup> lookup;
};

class KeywordRecords : public CrawlFixture
{
protected:
    void RunBaidu() { Tbdthread(m_control, Endpoints()).Execute(); }
    void RunSogou() { Tsogouthread(m_control, Endpoints()).Execute(); }

    void ExpectRecords(Engine engine, const std::vector<Expected> &expected) const
    {
        const auto records = m_control->AllRecords(engine);
        // A fatal check leaves this helper, not the calling test, and it keeps records[i] below
        // within bounds.
        ASSERT_EQ(records.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].keyword);
            EXPECT_EQ(records[i].keyword, expected[i].keyword);
            EXPECT_EQ(records[i].engine, engine);
            EXPECT_EQ(records[i].status, expected[i].status);
            EXPECT_EQ(records[i].cause ? std::optional(records[i].cause->kind) : std::nullopt,
                      expected[i].cause);
            EXPECT_EQ(records[i].failedLookup, expected[i].lookup);
        }
    }
};

TEST_F(KeywordRecords, EveryBaiduKeywordFoundHasARecordInCrawlOrder)
{
    m_sites.SetRelated("seed", {"kept", "low", "lost", "nocount", "login"});
    // 100 falls to the low-index filter, while the default 1000 of "kept" passes. A filtered
    // keyword is dropped after its index lookup, so it costs one request instead of two.
    m_sites.SetIndex("low", 100);
    m_sites.FailTarget("/main/word.php?word=lost");
    // The index lookup of "nocount" still succeeds, so the failure comes at its second lookup and
    // is recorded as PageCount.
    m_sites.FailTarget("/s?wd=nocount");
    m_sites.SetPage("/main/word.php?word=login", "<html><form>login</form></html>");
    RunBaidu();

    ExpectRecords(Engine::Baidu,
                  {{"seed", RecordStatus::Listed, {}, {}},
                   {"kept", RecordStatus::Listed, {}, {}},
                   {"low", RecordStatus::Filtered, {}, {}},
                   {"lost", RecordStatus::Skipped, FailureKind::HttpStatus, Lookup::Index},
                   {"nocount", RecordStatus::Skipped, FailureKind::HttpStatus, Lookup::PageCount},
                   // The index site's page without data: its stand-in 1 is filtered as a low value.
                   {"login", RecordStatus::Filtered, FailureKind::UnexpectedPage, {}}});
    // The lines stay as they were: only the seed and the one keyword that got through.
    EXPECT_EQ(ResultLines(Engine::Baidu), std::vector<std::string>{" > kept - 1000 - 1057"});
    // Record 2 is "low", after "seed" and "kept": a filtered keyword keeps the value it was
    // filtered for.
    EXPECT_EQ(m_control->AllRecords(Engine::Baidu)[2].indexValue, 100);
    // Seed index and search page, then 2 + 1 + 1 + 2 + 1 lookups.
    EXPECT_EQ(m_control->Requests(Engine::Baidu), 9);
}

TEST_F(KeywordRecords, AnIntervalThatIsNotANumberSkipsEachKeywordWithThatCause)
{
    m_control->interval = "abc";
    m_sites.SetRelated("seed", {"one", "two"});
    m_sites.SetHints("seed", {"three"});
    RunBaidu();
    RunSogou();

    // The bad interval leaves the seed alone and costs only the keywords found under it.
    ExpectRecords(Engine::Baidu,
                  {{"seed", RecordStatus::Listed, {}, {}},
                   {"one", RecordStatus::Skipped, FailureKind::BadSetting, Lookup::Interval},
                   {"two", RecordStatus::Skipped, FailureKind::BadSetting, Lookup::Interval}});
    // Sogou's records start at the first hint; the seed gets none.
    ExpectRecords(Engine::Sogou,
                  {{"three", RecordStatus::Skipped, FailureKind::BadSetting, Lookup::Interval}});
}

TEST_F(KeywordRecords, ADepthThatIsNotANumberListsTheKeywordAndSaysWhyItWentNoDeeper)
{
    m_control->depth = "2x";
    m_sites.SetRelated("seed", {"one"});
    // Must stay unreached: going below "one" would add a third record and break the size check.
    m_sites.SetRelated("one", {"below"});
    RunBaidu();

    ExpectRecords(Engine::Baidu,
                  {{"seed", RecordStatus::Listed, {}, {}},
                   {"one", RecordStatus::Listed, FailureKind::BadSetting, {}}});
}

TEST_F(KeywordRecords, SogouHintsSkippedAndTheRunErrorCarriesItsCause)
{
    m_sites.SetHints("seed", {"fine", "gone"});
    m_sites.FailTarget("/main/word.php?word=gone");
    RunSogou();
    ExpectRecords(Engine::Sogou,
                  {{"fine", RecordStatus::Listed, {}, {}},
                   {"gone", RecordStatus::Skipped, FailureKind::HttpStatus, Lookup::Index}});
    // A failed lookup of one keyword costs that keyword alone and is no run error.
    EXPECT_FALSE(m_control->RunError(Engine::Sogou));

    // Without the hints page there are no keywords to work through, so this failure belongs to the
    // run.
    m_sites.FailTarget("/websearch/morehint.jsp?query=seed");
    RunSogou();
    // Fatal, because the next checks dereference the optional.
    ASSERT_TRUE(m_control->RunError(Engine::Sogou));
    EXPECT_EQ(m_control->RunError(Engine::Sogou)->kind, FailureKind::HttpStatus);
    EXPECT_EQ(m_control->RunError(Engine::Sogou)->status, 404);
}

// Every row of the engine table keeps the run's contract: the error exit, the stop exit, and
// records that carry the row's own engine.
TEST_F(KeywordRecords, EveryEngineKeepsTheRunContract)
{
    for (const EngineEntry &entry : AllEngines()) {
        SCOPED_TRACE(std::string(entry.key));
        {
            auto control = std::make_shared<RecordingRunControl>();
            control->typedKeyword = control->encodedKeyword = "seed";
            // Scripted both ways because the row may be either engine: Baidu takes related
            // keywords, Sogou takes hints.
            m_sites.SetRelated("seed", {"a"});
            m_sites.SetHints("seed", {"a"});
            entry.makeWorker(control, Endpoints(), std::make_shared<SiteRefusals>())->Execute();
            // An empty list would let the loop below pass without checking anything.
            ASSERT_FALSE(control->AllRecords(entry.engine).empty());
            for (const ResultRecord &record : control->AllRecords(entry.engine))
                EXPECT_EQ(record.engine, entry.engine);
            EXPECT_EQ(control->Progress(entry.engine).maximum, entry.barMaximum);
            EXPECT_EQ(control->Events().back(), "finish");
        }
        {
            auto control = std::make_shared<RecordingRunControl>();
            control->typedKeyword = control->encodedKeyword = "seed";
            // Answers yes from the first time it is consulted.
            control->stopWhen = [](const auto &) { return true; };
            entry.makeWorker(control, Endpoints(), std::make_shared<SiteRefusals>())->Execute();
            const auto lines = control->Lines(entry.engine);
            // A stopped run writes no end-time line, yet it must still close with "finish".
            EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string &line) {
                return line.rfind(kEndTimePrefix, 0) == 0;
            }));
            EXPECT_EQ(control->Events().back(), "finish");
        }
        {
            Sites nowhere = Endpoints();
            // Counts on no listener at port 1 of the loopback address, so the connection itself
            // fails.
            nowhere.baiduHost = nowhere.indexHost = nowhere.sogouHost = "127.0.0.1:1";
            auto control = std::make_shared<RecordingRunControl>();
            control->typedKeyword = control->encodedKeyword = "seed";
            entry.makeWorker(control, nowhere, std::make_shared<SiteRefusals>())->Execute();
            const auto events = control->Events();
            // The size is unsigned: with one event, size() - 2 would wrap round to a huge index.
            ASSERT_GE(events.size(), 2u);
            EXPECT_EQ(events[events.size() - 2], "scroll");
            EXPECT_NE(std::find(events.begin(), events.end(), "error"), events.end());
            ASSERT_TRUE(control->RunError(entry.engine));
            EXPECT_EQ(control->RunError(entry.engine)->kind, FailureKind::Unreachable);
        }
    }
}

}  // namespace
