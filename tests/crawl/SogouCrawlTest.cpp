/*
 * Runs the Sogou worker against fake sites behind a loopback server and checks what it leaves in a
 * recording run control: lines, records, progress, events, refusals. A test first scripts the
 * sites' answers, then calls Execute() directly, and reads the control only after it returns.
 * Where a test makes several runs it puts a new control in m_control before each, so that nothing
 * recorded earlier is counted again. Two lookups stand behind a result line, first the index and
 * then the page count, and many tests turn on which of them was asked, refused or left out.
 */
#include "crawl/CrawlFixture.h"
#include "crawl/RunTally.h"
#include "crawl/SiteRefusals.h"
#include "crawl/TallyText.h"
#include "crawl/Tsogou.h"
#include "results/ResultCsv.h"
#include "web/FailureText.h"

namespace {

// "请稍候，搜狗数据读取中......"
const std::string kWaitingLine =
    "\xc7\xeb\xc9\xd4\xba\xf2\xa3\xac\xcb\xd1\xb9\xb7\xca\xfd\xbe\xdd\xb6\xc1\xc8\xa1\xd6\xd0"
    "......";
// The seed in it must be the encodedKeyword of the runs, or the page scripted for this target is
// not the one the worker asks for.
const std::string kHintsTarget = "/websearch/morehint.jsp?query=seed";

class SogouCrawl : public CrawlFixture
{
protected:
    // The worker is built anew from whatever m_control holds now, so a test sets up or replaces
    // the control before the call. Tests that need their own limits or refusal count build the
    // worker themselves.
    void Run()
    {
        Tsogouthread worker(m_control, Endpoints());
        worker.Execute();
    }

    std::vector<std::string> Lines() const { return m_control->Lines(Engine::Sogou); }

    // Counted from 1: Rows(3) gives r1, r2, r3. The tests work out their expected lines from the
    // same numbers.
    static std::vector<std::string> Rows(int count)
    {
        std::vector<std::string> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back("r" + std::to_string(i));
        return rows;
    }
};

// No index is set here, so the lines carry what the fake sites answer by themselves, index 1000
// and page count 1057.
TEST_F(SogouCrawl, SevenRowsGiveSevenLinesAndAHundredSteps)
{
    m_control->lowIndexFilter = false;
    m_sites.SetHints("seed", Rows(7));
    Run();

    const auto lines = Lines();
    // The waiting line, the start time, seven results and the end time: 2 + 7 + 1.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], kWaitingLine);
    EXPECT_EQ(lines[1].rfind(kStartTimePrefix, 0), 0u);
    EXPECT_EQ(lines[2], " > r1 - 1000 - 1057");
    EXPECT_EQ(lines[8], " > r7 - 1000 - 1057");
    EXPECT_EQ(lines[9].rfind(kEndTimePrefix, 0), 0u);
    // Seven rows still bring the steps to the maximum: a short hints page does not leave the bar
    // partway.
    EXPECT_EQ(m_control->Progress(Engine::Sogou).steps, 100);
    EXPECT_EQ(m_control->Progress(Engine::Sogou).maximum, 100);
    EXPECT_EQ(m_control->Events().back(), "finish");
}

// A keyword must pass two gates to be listed: an index above the filter's bound, then a page count
// that can be had. The index is set under the percent-encoded keyword, since that is how it stands
// in the request.
TEST_F(SogouCrawl, FilterAndSpacesAndAFailingLookup)
{
    m_sites.SetHints("seed", {"low", "edge", "keep", "two words", "bad", "C#"});
    m_sites.SetIndex("low", 12);
    // The bound itself is dropped: 300 goes, 301 stays.
    m_sites.SetIndex("edge", 300);
    m_sites.SetIndex("keep", 301);
    m_sites.SetIndex("two%20words", 5000);
    m_sites.SetIndex("bad", 400);
    // Its index of 400 passes the filter, so it is the failing page count alone that keeps "bad"
    // out of the list.
    m_sites.FailTarget("/s?wd=bad");
    m_sites.SetIndex("C%23", 900);
    Run();

    EXPECT_EQ(ResultLines(Engine::Sogou),
              (std::vector<std::string>{" > keep - 301 - 1057", " > two%20words - 5000 - 1057",
                                        " > C# - 900 - 1057"}));
    const auto requests = m_server.Requests();
    // The filter acts between the two lookups: a keyword it drops costs no page count request.
    EXPECT_EQ(CountPageCountRequests(requests, "edge"), 0);
    EXPECT_EQ(CountPageCountRequests(requests, "keep"), 1);
}

// A page that gives no keywords is no error: the run still writes its end line and takes the bar
// to the end.
TEST_F(SogouCrawl, PagesWithoutUsableTableEndNormally)
{
    struct Case
    {
        std::string name;
        std::string page;
        int steps;
    };
    // "被搜索次数"
    const std::string header = "<th>\xb1\xbb\xcb\xd1\xcb\xf7\xb4\xce\xca\xfd</th>";
    const std::string row = "<tr><td><a target=\"_blank\">r1</a></td></tr>";
    const Case cases[] = {
        {"no header cell", "<html>" + row + "<div id=\"search-box2\"></html>", 0},
        {"empty body", "", 0},
        {"end marker missing", header + row + row, 100},
        {"end marker first", "<div id=\"search-box2\">" + header + row, 100},
    };
    for (const Case &c : cases) {
        m_control = std::make_shared<RecordingRunControl>();
        m_control->encodedKeyword = "seed";
        // In the cases of 0 steps a stop is asked for from the start, and the end line is expected
        // all the same. A stop seen before the first row would leave that line out, as the stop
        // test below shows, so these cases prove that the pass over the rows is not entered at
        // all.
        m_control->stopWhen = [&](const auto &) { return c.steps == 0; };
        m_sites.SetPage(kHintsTarget, c.page);
        Run();
        const auto lines = Lines();
        // Waiting, start and end line, with no result between them. The size is asserted because
        // lines[2] is read next.
        ASSERT_EQ(lines.size(), 3u) << c.name;
        EXPECT_EQ(lines[2].rfind(kEndTimePrefix, 0), 0u) << c.name;
        EXPECT_EQ(m_control->Progress(Engine::Sogou).steps, c.steps) << c.name;
        // The bar ends full even where no step was taken.
        EXPECT_EQ(m_control->Progress(Engine::Sogou).position, 100) << c.name;
    }
}

// The hints page served, and the keywords' index lookups refused: the refusals are the index
// site's, not Sogou's. A hints page that another domain's sign-in page stood in for is Sogou's.
TEST_F(SogouCrawl, RefusalsNameTheSiteThatRefused)
{
    m_sites.SetHints("seed", {"h1", "h2"});
    // Two ways to refuse, a redirect to another host and a 429; both must count as blocked.
    m_sites.SetRedirect("/main/word.php?word=h1", "https://verify.example/check?id=1");
    m_sites.FailTarget("/main/word.php?word=h2", 429);
    Run();
    const auto records = m_control->AllRecords(Engine::Sogou);
    ASSERT_EQ(records.size(), 2u);
    for (const ResultRecord &record : records) {
        ASSERT_TRUE(record.cause) << record.keyword;
        EXPECT_TRUE(IsBlocked(*record.cause)) << record.keyword;
        EXPECT_EQ(record.cause->site, SearchSite::BaiduIndex) << record.keyword;
        // The host kept is the one that was asked, not verify.example, to which h1 was sent on.
        EXPECT_EQ(record.cause->siteHost, m_server.HostPort()) << record.keyword;
    }
    // Refused lookups are told by their records; the run's own list of refusals stays empty, as
    // the hints page itself was served.
    EXPECT_TRUE(m_control->Refusals(Engine::Sogou).empty());

    m_control = std::make_shared<RecordingRunControl>();
    m_control->encodedKeyword = "seed";
    // The sign-in page does get an answer, so what marks it as a refusal is that the request was
    // led away from the site.
    m_sites.SetRedirect(kHintsTarget, Elsewhere() + "/login");
    m_sites.SetPage("/login", "<html>sign in</html>");
    Run();
    // A refused hints page ends the run in the normal way, end line included; only the refusal
    // tells it from a page without hints.
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[2].rfind(kEndTimePrefix, 0), 0u);
    const auto refusals = m_control->Refusals(Engine::Sogou);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].site, SearchSite::Sogou);
    EXPECT_EQ(refusals[0].kind, FailureKind::RedirectedAway);
}

TEST_F(SogouCrawl, FailingHintsRequestTakesTheErrorExit)
{
    m_sites.FailTarget(kHintsTarget);
    Run();
    // The waiting and start lines alone: the error exit writes no end line.
    EXPECT_EQ(Lines().size(), 2u);
    const auto events = m_control->Events();
    // Only the tail is compared, as the order matters there: the error is told before the finish.
    // At least three events must have been recorded for the range to hold.
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
              (std::vector<std::string>{"error", "scroll", "finish"}));
}

TEST_F(SogouCrawl, StopIsNoticedAtTheTopOfTheNextPass)
{
    struct Case
    {
        int stopAfterRow;  // 0: stop before the first pass
        size_t resultLines;
        bool endLine;
    };
    // Stopped after row 40, the run has 40 lines and no end line, as the next pass sees the stop.
    // After row 100 no pass is left to see it, so the run ends as if it had not been stopped.
    const Case cases[] = {{0, 0, false}, {40, 40, false}, {100, 100, true}};
    for (const Case &c : cases) {
        m_control = std::make_shared<RecordingRunControl>();
        m_control->encodedKeyword = "seed";
        m_control->lowIndexFilter = false;
        const std::string trigger =
            c.stopAfterRow == 0 ? "" : " > r" + std::to_string(c.stopAfterRow) + " - 1000 - 1057";
        // The trigger is captured by value because the control keeps this function after the loop
        // body's string is gone. All lines are searched, not just the last, so once the row is
        // listed the answer stays true.
        m_control->stopWhen = [trigger](const std::vector<std::string> &lines) {
            if (trigger.empty())
                return true;
            for (const auto &line : lines) {
                if (line == trigger)
                    return true;
            }
            return false;
        };
        m_sites.SetHints("seed", Rows(100));
        Run();
        EXPECT_EQ(ResultLines(Engine::Sogou).size(), c.resultLines) << c.stopAfterRow;
        EXPECT_EQ(Lines().back().rfind(kEndTimePrefix, 0) == 0, c.endLine) << c.stopAfterRow;
        // One step for each row passed: a stopped run's bar stays where it was and is not filled
        // up.
        EXPECT_EQ(m_control->Progress(Engine::Sogou).steps, int(c.resultLines));
    }
}

}  // namespace

TEST_F(SogouCrawl, ResultLinesCarryTheirRecordWithTheSeedAsOrigin)
{
    // Unlike the encoded keyword, so that the origin can be seen to come from what was typed.
    m_control->typedKeyword = "typed seed";
    m_sites.SetHints("seed", {"two words"});
    m_sites.SetIndex("two%20words", 5000);
    Run();

    const auto lines = Lines();
    const auto records = m_control->Records(Engine::Sogou);
    ASSERT_EQ(lines.size(), 4u);
    // Records() runs parallel to the lines, one entry for each, and is empty for those that are no
    // result.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(lines[2], " > two%20words - 5000 - 1057");
    ASSERT_TRUE(records[2].has_value());
    EXPECT_EQ(records[2]->engine, Engine::Sogou);
    EXPECT_EQ(records[2]->level, 1);
    // The record keeps both forms: the plain keyword, and the query as it went into the request
    // and the line.
    EXPECT_EQ(records[2]->keyword, "two words");
    EXPECT_EQ(records[2]->query, "two%20words");
    EXPECT_EQ(records[2]->pageCount, 1057);
    EXPECT_EQ(records[2]->origin, Origin{"typed seed"});
    for (const std::size_t row : {0u, 1u, 3u})
        EXPECT_FALSE(records[row].has_value()) << lines[row];
}

// Three refusals in a row from one site, with no other answer from it in between, and the run
// asks it nothing more: what would have gone there fails as not asked, with no line and no
// request counted, while the other sites are asked on. Any answer between refusals (a page, a
// 404) starts the count again; a silence is no answer and neither counts nor breaks the row. A
// run that keeps asking never stops.
TEST_F(SogouCrawl, ASiteThatRefusesThreeTimesInARowIsAskedNoMore)
{
    struct Case
    {
        const char *name;
        SearchSite refusing;  // BaiduIndex or BaiduSearch
        std::vector<int> refused;  // the hints whose lookup there is refused
        bool keepAsking;
        int lastAsked;  // the last hint whose lookup still goes to the refusing site
        std::vector<int> notFound = {};  // hints whose index lookup answers 404
        std::vector<int> silent = {};  // hints whose index lookup gets no answer
    };
    // The count behind lastAsked, for the index: with 2, 3, 5 and 6 refused it goes 1, 2, back to
    // 0 at r4, then 1, 2, and never reaches three. With 1, 2 and 4 refused and 3 silent it goes 1,
    // 2, stays 2, then 3, so r4 is the last one asked.
    const Case cases[] = {
        {"index refuses", SearchSite::BaiduIndex, {2, 3, 4}, false, 4},
        {"search refuses", SearchSite::BaiduSearch, {2, 3, 4}, false, 4},
        {"an answer between", SearchSite::BaiduIndex, {2, 3, 5, 6}, false, 8},
        {"keep asking", SearchSite::BaiduSearch, {2, 3, 4, 5}, true, 8},
        {"503, 404, 503, 503", SearchSite::BaiduIndex, {1, 3, 4}, false, 8, {2}},
        {"a 404 between each", SearchSite::BaiduIndex, {1, 2, 4, 5, 7}, false, 8, {3, 6}},
        {"a silence between", SearchSite::BaiduIndex, {1, 2, 4}, false, 4, {}, {3}},
    };
    constexpr int kHints = 8;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sites and server are made for each case, so neither scripted refusals nor recorded
        // requests carry over to the next.
        FakeSearchSites sites;
        LoopbackServer server(sites.Handler());
        Sites endpoints = Endpoints();
        // All sites share one host and port here and differ only by target, so the refusals of one
        // must be counted by site for the others to be asked on.
        endpoints.baiduHost = endpoints.indexHost = endpoints.sogouHost = server.HostPort();
        // A silent lookup ends only when the wait runs out, so this limit sets how long that case
        // takes.
        endpoints.limits.wait = std::chrono::milliseconds(300);
        m_control = std::make_shared<RecordingRunControl>();
        m_control->encodedKeyword = "seed";
        sites.SetHints("seed", Rows(kHints));
        for (const int i : c.refused) {
            const std::string hint = "r" + std::to_string(i);
            if (c.refusing == SearchSite::BaiduIndex)
                sites.FailTarget("/main/word.php?word=" + hint, 503);
            else
                sites.SetRedirect("/s?wd=" + hint, "https://verify.example/check");
        }
        for (const int i : c.notFound)
            sites.FailTarget("/main/word.php?word=r" + std::to_string(i));
        for (const int i : c.silent)
            sites.SilenceTarget("/main/word.php?word=r" + std::to_string(i));
        // A new SiteRefusals for each run, so its count starts from nothing.
        Tsogouthread(m_control, endpoints, std::make_shared<SiteRefusals>(c.keepAsking)).Execute();

        const auto requests = server.Requests();
        // The run's own count must match what reached the server; a lookup not asked may appear in
        // neither.
        EXPECT_EQ(m_control->Requests(Engine::Sogou), int(requests.size()));
        const auto records = m_control->AllRecords(Engine::Sogou);
        // Each hint leaves a record, listed or not, in the order of the page, so records[i - 1]
        // belongs to r<i>.
        ASSERT_EQ(records.size(), std::size_t(kHints));
        for (int i = 1; i <= kHints; ++i) {
            const std::string hint = "r" + std::to_string(i);
            const int asked = c.refusing == SearchSite::BaiduIndex
                ? CountIndexRequests(requests, hint)
                : CountPageCountRequests(requests, hint);
            EXPECT_EQ(asked, i <= c.lastAsked ? 1 : 0) << hint;
            if (c.refusing == SearchSite::BaiduSearch) {
                // The index is still asked for every hint while the search site is left alone,
                // though both have the same address.
                EXPECT_EQ(CountIndexRequests(requests, hint), 1) << hint;
            }
            const ResultRecord &record = records[std::size_t(i - 1)];
            if (i <= c.lastAsked) {
                // Up to here a lookup may have failed, but not for want of asking.
                EXPECT_TRUE(!record.cause || record.cause->kind != FailureKind::NotAsked) << hint;
                continue;
            }
            EXPECT_EQ(record.status, RecordStatus::Skipped) << hint;
            ASSERT_TRUE(record.cause) << hint;
            EXPECT_EQ(record.cause->site, c.refusing) << hint;
            EXPECT_EQ(FailureText(*record.cause), "未请求：网站拒绝") << hint;
            // Not asked is a consequence of the refusals and is not itself counted as one.
            EXPECT_FALSE(IsBlocked(*record.cause)) << hint;
        }
        int lines = 0;
        for (const auto &record : m_control->Records(Engine::Sogou))
            lines += record.has_value();
        // For "index refuses" this is 8 - 3 - (8 - 4) = 1: only r1 is listed. With the silence
        // between, 8 - (3 + 1) - 4 = 0.
        EXPECT_EQ(lines,
                  kHints - int(c.refused.size() + c.notFound.size() + c.silent.size()) -
                      (kHints - c.lastAsked));
    }
}

// Index pages of the index site without today's row (what it shows for a keyword it does not
// track) are no refusal: their keywords are listed with the stand-in 1, measured as nothing,
// with a cause of their own, and the site is asked on.
TEST_F(SogouCrawl, IndexPagesWithoutDataAreListedAndAskedOn)
{
    m_control->lowIndexFilter = false;
    m_sites.SetHints("seed", Rows(10));
    // Three in a row, as many as would end the asking if they were refusals. The 700 of r4 to r10
    // then proves that the site was asked on.
    for (int i = 1; i <= 3; ++i)
        m_sites.SetPage("/main/word.php?word=r" + std::to_string(i),
                        "<html>\xd4\xdd\xce\xde\xca\xfd\xbe\xdd</html>");  // 暂无数据
    for (int i = 4; i <= 10; ++i)
        m_sites.SetIndex("r" + std::to_string(i), 700);
    Run();

    std::vector<std::string> expected;
    for (int i = 1; i <= 10; ++i)
        expected.push_back(" > r" + std::to_string(i) + (i <= 3 ? " - 1 - 1057" : " - 700 - 1057"));
    EXPECT_EQ(ResultLines(Engine::Sogou), expected);
    RunTally tally;
    const auto records = m_control->AllRecords(Engine::Sogou);
    ASSERT_EQ(records.size(), 10u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        tally.Add(Engine::Sogou, records[i]);
        EXPECT_EQ(records[i].status, RecordStatus::Listed);
        // i counts from 0 here, so 0 to 2 are r1 to r3, the pages without data.
        EXPECT_EQ(records[i].indexMeasured, i >= 3);
        EXPECT_EQ(records[i].cause.has_value(), i < 3);
        if (records[i].cause) {
            EXPECT_EQ(records[i].cause->kind, FailureKind::UnexpectedPage);
            EXPECT_EQ(records[i].cause->site, SearchSite::BaiduIndex);
            EXPECT_EQ(FailureText(*records[i].cause), "无今日数据");
            EXPECT_EQ(StatusText(records[i]), QStringLiteral("无今日数据"));
        }
    }
    EXPECT_TRUE(m_control->Refusals(Engine::Sogou).empty());
    EXPECT_FALSE(tally.AnyRefused());
    // Nothing went wrong: no notice; the tooltip counts them.
    EXPECT_EQ(TallyNotice(Engine::Sogou, tally.Of(Engine::Sogou)), QString());
    // The server's address goes into the text, so it is taken from the fixture and not written
    // out.
    EXPECT_EQ(TallyFailures(tally.Of(Engine::Sogou)),
              QStringLiteral("百度指数（%1）无今日数据：3")
                  .arg(QString::fromStdString(m_server.HostPort())));
}

// A worker that ends in error because its page could not be had counts that failure: the
// status bar's counts agree with its notice.
TEST_F(SogouCrawl, AFailedHintsPageCountsAsAFailure)
{
    m_sites.SilenceTarget(kHintsTarget);
    Sites endpoints = Endpoints();
    endpoints.limits.wait = std::chrono::milliseconds(300);
    Tsogouthread(m_control, endpoints, std::make_shared<SiteRefusals>()).Execute();
    const auto failures = m_control->PageFailures(Engine::Sogou);
    ASSERT_EQ(failures.size(), 1u);
    RunTally tally;
    // The failed hints page leaves no keyword record, so the 1 in the counts below comes from this
    // note. The tally is not told of any requests here, hence the 0.
    tally.NotePageFailure(Engine::Sogou, failures[0]);
    tally.SetFailed(Engine::Sogou, m_control->RunError(Engine::Sogou));
    EXPECT_EQ(TallyCounts(Engine::Sogou, tally.Of(Engine::Sogou)),
              QStringLiteral("搜狗：列出 0 · 过滤 0 · 失败 1 · 请求 0"));
    EXPECT_EQ(TallyNotice(Engine::Sogou, tally.Of(Engine::Sogou)),
              QStringLiteral("搜狗出现错误：超时"));
}

// What a page said of its failure (a status line's reason, a text that is no number) is GBK on
// the wire and text in the record, as the system's words are.
TEST_F(SogouCrawl, FailureDetailsFromAPageAreKeptAsText)
{
    m_sites.SetHints("seed", {"h1", "h2"});
    // The cell starts with digits but is not a number as a whole, and the lookup must fail rather
    // than take the 12.
    m_sites.SetIndexCell("h2", "12\xcd\xf2");  // 12万
    // Only h1's index lookup is answered by hand, since its status line needs raw GBK bytes; all
    // else goes on to the scripted sites.
    LoopbackServer server([this](const RecordedRequest &request) {
        if (request.target != "/main/word.php?word=h1")
            return m_sites.Answer(request);
        ScriptedAnswer answer;
        answer.bytes =
            "HTTP/1.1 404 \xd5\xd2\xb2\xbb\xb5\xbd\r\nContent-Length: 0\r\n\r\n";  // 找不到
        return answer;
    });
    Sites endpoints = Endpoints();
    endpoints.baiduHost = endpoints.indexHost = endpoints.sogouHost = server.HostPort();
    Tsogouthread(m_control, endpoints, std::make_shared<SiteRefusals>()).Execute();
    const auto records = m_control->AllRecords(Engine::Sogou);
    ASSERT_EQ(records.size(), 2u);
    ASSERT_TRUE(records[0].cause && records[1].cause);
    EXPECT_EQ(records[0].cause->kind, FailureKind::HttpStatus);
    // The whole status line is kept. Its Chinese part is compared with this file's own text, so
    // GBK bytes left as they came would not match.
    EXPECT_EQ(records[0].cause->detail, "HTTP/1.1 404 找不到");
    EXPECT_EQ(records[1].cause->kind, FailureKind::NotANumber);
    EXPECT_EQ(records[1].cause->detail, "'12万' is not a valid integer value");
    // The flag must agree with the text: already converted, it must not be decoded a second time.
    for (const ResultRecord &record : records)
        EXPECT_FALSE(record.cause->detailInGbk);
}
