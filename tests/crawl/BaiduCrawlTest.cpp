/*
 * Runs Tbdthread against scripted sites on a loopback server and checks both ends: the lines,
 * records, progress and events that reach the run control, and the requests that reach the server.
 * A test first scripts related searches, index values, redirects and failures, sets the run's
 * options, then executes the worker and reads what was recorded. Keywords without a scripted value
 * get index 1000 and page count 1057, which is why these numbers recur in the expected lines. The
 * number of > signs in a result line is the keyword's level below the seed.
 */
#include "crawl/CrawlFixture.h"
#include "crawl/Tbaidu.h"

namespace {

// "请稍候，百度数据读取中......"
const std::string kWaitingLine =
    "\xc7\xeb\xc9\xd4\xba\xf2\xa3\xac\xb0\xd9\xb6\xc8\xca\xfd\xbe\xdd\xb6\xc1\xc8\xa1\xd6\xd0"
    "......";
// " @ seed的百度指数是："
const std::string kSeedLinePrefix =
    " @ seed\xb5\xc4\xb0\xd9\xb6\xc8\xd6\xb8\xca\xfd\xca\xc7\xa3\xba";

class BaiduCrawl : public CrawlFixture
{
protected:
    // Each call makes a new worker bound to the m_control of that moment, so a test that replaces
    // m_control must do so before calling this.
    void Run()
    {
        Tbdthread worker(m_control, Endpoints());
        worker.Execute();
    }

    std::vector<std::string> Lines() const { return m_control->Lines(Engine::Baidu); }

    // seed -> a, b; a -> a1, a2; a1 -> a11, a12; b -> b1; b1 -> b11
    void ScriptTree()
    {
        m_sites.SetRelated("seed", {"a", "b"});
        m_sites.SetRelated("a", {"a1", "a2"});
        m_sites.SetRelated("a1", {"a11", "a12"});
        m_sites.SetRelated("b", {"b1"});
        m_sites.SetRelated("b1", {"b11"});
    }
};

TEST_F(BaiduCrawl, WritesFramingLinesAroundResults)
{
    m_sites.SetIndex("seed", 4321);
    m_sites.SetRelated("seed", {"a"});
    Run();

    const auto lines = Lines();
    // An assertion rather than an expectation, because the lines are indexed right after it.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], kWaitingLine);
    // rfind with position 0 matches only at the very start, so this asks whether the line begins
    // with the prefix. The time after it differs from run to run.
    EXPECT_EQ(lines[1].rfind(kStartTimePrefix, 0), 0u);
    EXPECT_EQ(lines[2], kSeedLinePrefix + "4321");
    EXPECT_EQ(lines[3], " > a - 1000 - 1057");
    EXPECT_EQ(lines[4].rfind(kEndTimePrefix, 0), 0u);
    // The waiting line goes out before the run reports that it has begun.
    EXPECT_EQ(m_control->Events().front(), "line");
    EXPECT_EQ(m_control->Events()[1], "begin");
    // Held in one variable so that both iterators below belong to the same vector.
    const auto events = m_control->Events();
    EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
              (std::vector<std::string>{"scroll", "finish"}));
    // A run that ends normally leaves the bar at 10, however many keywords it listed: one here,
    // seven or none in other tests.
    EXPECT_EQ(m_control->Progress(Engine::Baidu).position, 10);
    EXPECT_EQ(EventCount("error"), 0);
}

TEST_F(BaiduCrawl, WalksDepthFirstToTheDepthSetting)
{
    struct Case
    {
        std::string depth;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> levelOne = {" > a - 1000 - 1057", " > b - 1000 - 1057"};
    // Depth first: a's children come before b, and at level three a1's children come before a2.
    const std::vector<std::string> levelTwo = {" > a - 1000 - 1057", " >> a1 - 1000 - 1057",
                                               " >> a2 - 1000 - 1057", " > b - 1000 - 1057",
                                               " >> b1 - 1000 - 1057"};
    const std::vector<std::string> levelThree = {
        " > a - 1000 - 1057",     " >> a1 - 1000 - 1057",  " >>> a11 - 1000 - 1057",
        " >>> a12 - 1000 - 1057", " >> a2 - 1000 - 1057",  " > b - 1000 - 1057",
        " >> b1 - 1000 - 1057",   " >>> b11 - 1000 - 1057"};
    // Leading spaces are accepted and trailing ones are not: "  3" goes three levels deep, while
    // "2 " counts as no number and gives one level, as "x" does. Values below 1 also give one
    // level, and 7 is held to three.
    const Case cases[] = {
        {"1", levelOne},  {"0", levelOne}, {"-3", levelOne},    {"x", levelOne},
        {"2 ", levelOne}, {"2", levelTwo}, {"  3", levelThree}, {"7", levelThree},
    };
    for (const Case &c : cases) {
        // A new control for each case, so that the lines of one depth do not run into the next.
        // The keyword and the filter have to be set on it again.
        m_control = std::make_shared<RecordingRunControl>();
        m_control->typedKeyword = m_control->encodedKeyword = "seed";
        m_control->lowIndexFilter = false;
        m_control->depth = c.depth;
        ScriptTree();
        Run();
        EXPECT_EQ(ResultLines(Engine::Baidu), c.expected) << "depth \"" << c.depth << "\"";
        EXPECT_EQ(Lines().back().rfind(kEndTimePrefix, 0), 0u);
    }
}

TEST_F(BaiduCrawl, FilterDropsIndexValuesUpTo300WithoutAskingForPageCount)
{
    // The filter is not switched off here, so it applies at both levels. The values sit on either
    // side of its limit: 300 is dropped and 301 stays.
    m_control->depth = "2";
    m_sites.SetRelated("seed", {"low", "edge", "keep"});
    m_sites.SetRelated("keep", {"low2", "keep2"});
    m_sites.SetIndex("low", -7);
    m_sites.SetIndex("edge", 300);
    m_sites.SetIndex("keep", 301);
    m_sites.SetIndex("low2", 300);
    m_sites.SetIndex("keep2", 301);
    Run();

    EXPECT_EQ(ResultLines(Engine::Baidu),
              (std::vector<std::string>{" > keep - 301 - 1057", " >> keep2 - 301 - 1057"}));
    // The requests show the order of work: the index value is judged first, so a dropped keyword
    // costs neither a page count nor a search page.
    const auto requests = m_server.Requests();
    for (const char *dropped : {"low", "edge", "low2"})
        EXPECT_EQ(CountPageCountRequests(requests, dropped), 0) << dropped;
    EXPECT_EQ(CountPageCountRequests(requests, "keep"), 1);
    EXPECT_EQ(CountSearchPageRequests(requests, "edge"), 0) << "no descent for a dropped keyword";
}

TEST_F(BaiduCrawl, FilterOffListsEveryKeywordAtLevelsOneAndTwo)
{
    m_control->lowIndexFilter = false;
    m_control->depth = "2";
    m_sites.SetRelated("seed", {"neg"});
    m_sites.SetRelated("neg", {"one"});
    m_sites.SetIndex("neg", -5);
    m_sites.SetIndex("one", 1);
    Run();
    // In "neg - -5" the first hyphen separates the fields and the second is the sign.
    EXPECT_EQ(ResultLines(Engine::Baidu),
              (std::vector<std::string>{" > neg - -5 - 1057", " >> one - 1 - 1057"}));
}

TEST_F(BaiduCrawl, LevelThreeDropsOneAndNegativeEvenWithoutFilter)
{
    m_control->depth = "3";
    m_control->lowIndexFilter = false;
    m_sites.SetRelated("seed", {"a"});
    m_sites.SetRelated("a", {"a1"});
    // The level-three rule is no plain minimum: 1 and -5 go, but 0, which lies between them, is
    // listed.
    m_sites.SetRelated("a1", {"one", "neg", "zero", "two"});
    m_sites.SetIndex("one", 1);
    m_sites.SetIndex("neg", -5);
    m_sites.SetIndex("zero", 0);
    m_sites.SetIndex("two", 2);
    Run();

    const auto results = ResultLines(Engine::Baidu);
    // Skips the lines of a and a1, which come before their level-three children.
    EXPECT_EQ(std::vector<std::string>(results.begin() + 2, results.end()),
              (std::vector<std::string>{" >>> zero - 0 - 1057", " >>> two - 2 - 1057"}));
    const auto requests = m_server.Requests();
    EXPECT_EQ(CountPageCountRequests(requests, "one"), 0);
    EXPECT_EQ(CountPageCountRequests(requests, "neg"), 0);
}

TEST_F(BaiduCrawl, LevelThreeWithFilterStillAsksForPageCountOfZero)
{
    m_control->depth = "3";
    m_sites.SetRelated("seed", {"a"});
    m_sites.SetRelated("a", {"a1"});
    m_sites.SetRelated("a1", {"zero", "big"});
    m_sites.SetIndex("zero", 0);
    m_sites.SetIndex("big", 5000);
    Run();

    const auto results = ResultLines(Engine::Baidu);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2], " >>> big - 5000 - 1057");
    // The level-three check lets 0 through, so its page count is fetched before the filter drops
    // the keyword. At levels one and two the filter comes before that request.
    EXPECT_EQ(CountPageCountRequests(m_server.Requests(), "zero"), 1);
}

TEST_F(BaiduCrawl, SpacesAndQueryBytesAreEncodedInUrlsButLinesKeepTheirForm)
{
    m_control->depth = "2";
    m_control->lowIndexFilter = false;
    // The seed has two forms: the typed bytes appear in its line, and the encoded ones go into the
    // addresses, so its related searches are scripted under the encoded form.
    m_control->typedKeyword = "\xca\xd6\xbb\xfa";  // 手机
    m_control->encodedKeyword = "%CA%D6%BB%FA";
    // "手机 壳" at level 1, "c d" and "C#" at level 2.
    const std::string levelOne = "\xca\xd6\xbb\xfa \xbf\xc7";
    // Only the space changes in the query; the GBK bytes stay as they are. Related searches and
    // index values are scripted under this form, as the server sees it.
    const std::string levelOneQuery = "\xca\xd6\xbb\xfa%20\xbf\xc7";
    m_sites.SetRelated("%CA%D6%BB%FA", {levelOne, "a+b&c"});
    m_sites.SetRelated(levelOneQuery, {"c d", "C#"});
    m_sites.SetIndex(levelOneQuery, 777);
    Run();

    // The levels print spaces differently: level one shows %20, level two the space itself. The
    // other encoded characters appear plain at both, as in C# and a+b&c.
    EXPECT_EQ(ResultLines(Engine::Baidu),
              (std::vector<std::string>{" > \xca\xd6\xbb\xfa%20\xbf\xc7 - 777 - 1057",
                                        " >> c d - 1000 - 1057", " >> C# - 1000 - 1057",
                                        " > a+b&c - 1000 - 1057"}));
    const auto requests = m_server.Requests();
    EXPECT_EQ(CountIndexRequests(requests, levelOneQuery), 1);
    EXPECT_EQ(CountSearchPageRequests(requests, levelOneQuery), 1);
    EXPECT_EQ(CountIndexRequests(requests, "c%20d"), 1);
    // Sent bare, # would cut the address off as a fragment, & would start another parameter and +
    // could be read as a space.
    EXPECT_EQ(CountIndexRequests(requests, "C%23"), 1);
    EXPECT_EQ(CountIndexRequests(requests, "a%2Bb%26c"), 1);
    // Seven bytes: the three of " @ " and the four of the typed keyword, which must not appear in
    // its percent form.
    EXPECT_EQ(Lines()[2].substr(0, 7), " @ \xca\xd6\xbb\xfa");
}

TEST_F(BaiduCrawl, FailureInsideAPassSkipsOnlyThatKeyword)
{
    m_control->depth = "3";
    m_control->lowIndexFilter = false;
    m_sites.SetRelated("seed", {"a", "b", "c", "d"});
    m_sites.SetRelated("b", {"b1", "b2", "b3"});
    m_sites.SetRelated("b2", {"b21"});
    m_sites.SetRelated("c", {"c1"});
    m_sites.FailTarget("/main/word.php?word=a");  // index lookup fails at level 1
    m_sites.FailSearchPage("b2");  // level-3 page fails, after its level-2 line
    m_sites.SetIndexCell("b3", "1,234");  // not a number at level 2
    m_sites.FailTarget("/s?wd=c");  // the page count of c fails
    Run();

    // a and c leave no line, and so no children either. b2 keeps its line because that is written
    // before its own page is fetched, but b21 is never found. b3 is dropped for its unreadable
    // index, and the run still goes on to d.
    EXPECT_EQ(ResultLines(Engine::Baidu),
              (std::vector<std::string>{" > b - 1000 - 1057", " >> b1 - 1000 - 1057",
                                        " >> b2 - 1000 - 1057", " > d - 1000 - 1057"}));
    EXPECT_EQ(Lines().back().rfind(kEndTimePrefix, 0), 0u);
    // A failure inside a pass is not reported as an error of the run, which also keeps its end
    // line.
    EXPECT_EQ(EventCount("error"), 0);
}

TEST_F(BaiduCrawl, LevelTwoPageFailureKeepsTheLevelOneLine)
{
    m_control->depth = "2";
    m_sites.SetRelated("seed", {"a", "b"});
    m_sites.SetRelated("b", {"b1"});
    m_sites.SetRelated("a", {"a1"});
    // The page is asked for only after a's line is out, so the failure costs a1 but not a, and b
    // is walked as usual.
    m_sites.FailSearchPage("a");
    Run();
    EXPECT_EQ(ResultLines(Engine::Baidu),
              (std::vector<std::string>{" > a - 1000 - 1057", " > b - 1000 - 1057",
                                        " >> b1 - 1000 - 1057"}));
}

TEST_F(BaiduCrawl, FailureOutsideThePassesEndsTheRunWithTheErrorStep)
{
    struct Case
    {
        std::string failingTarget;
        size_t linesBeforeError;
    };
    // Two lines are the waiting line and the start time, as the seed's index fails before its own
    // line. Three include the seed's line, with its search page failing next.
    const Case cases[] = {{"/main/word.php?word=seed", 2}, {"/s?wd=seed", 3}};
    for (const Case &c : cases) {
        FakeSearchSites sites;
        sites.FailTarget(c.failingTarget);
        sites.SetRelated("seed", {"a"});
        // Declared after the sites its handler answers from, so it is destroyed before them.
        LoopbackServer server(sites.Handler());
        auto control = std::make_shared<RecordingRunControl>();
        control->typedKeyword = control->encodedKeyword = "seed";
        Sites endpoints = Endpoints();
        // Both hosts point at this case's own server, so that the failure scripted here is the one
        // the worker meets.
        endpoints.baiduHost = endpoints.indexHost = server.HostPort();
        Tbdthread(control, endpoints).Execute();

        EXPECT_EQ(control->Lines(Engine::Baidu).size(), c.linesBeforeError) << c.failingTarget;
        const auto events = control->Events();
        ASSERT_GE(events.size(), 3u);
        // The error comes before the usual closing pair, so a failed run still scrolls and
        // finishes.
        EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
                  (std::vector<std::string>{"error", "scroll", "finish"}));
        // With the index lookup failed, the search page must not be requested at all. In the other
        // case that page is the failing request itself, so the check does not apply.
        if (c.linesBeforeError == 2) {
            EXPECT_EQ(CountSearchPageRequests(server.Requests(), "seed"), 0);
        }
    }
}

// A redirect to another host is followed and the page it reaches is judged: a page that shows
// the value is read as any other, a page without it counts as the site's refusal when it lies on
// another domain, and as a page without data after a hop within the host. The lines stay as they
// always were; only the records tell.
TEST_F(BaiduCrawl, RedirectsAreFollowedAndThePageReachedIsJudged)
{
    const std::string signIn = "<html>sign in</html>";
    // kb and kd come out with index 1, which the filter would drop before their records could be
    // checked.
    m_control->lowIndexFilter = false;
    m_sites.SetRelated("seed", {"ka", "kb", "kc", "kd"});
    m_sites.SetRedirect("/main/word.php?word=ka", Elsewhere() + "/main/word.php?word=ka2");
    // The value is scripted for ka2, the address the redirect leads to, so 4001 proves that the
    // page reached was the one read.
    m_sites.SetIndex("ka2", 4001);
    m_sites.SetRedirect("/main/word.php?word=kb", Elsewhere() + "/login");
    m_sites.SetRedirect("/s?wd=kc", Elsewhere() + "/login");
    m_sites.SetRedirect("/main/word.php?word=kd", "/login");
    m_sites.SetPage("/login", signIn);
    Run();

    EXPECT_EQ(ResultLines(Engine::Baidu),
              (std::vector<std::string>{" > ka - 4001 - 1057", " > kb - 1 - 1057",
                                        " > kc - 1000 - 0", " > kd - 1 - 1057"}));
    const auto records = m_control->AllRecords(Engine::Baidu);
    // The seed has a record too, at index 0, so ka starts at 1.
    ASSERT_EQ(records.size(), 5u);
    const ResultRecord &ka = records[1];
    EXPECT_TRUE(ka.indexMeasured);
    EXPECT_FALSE(ka.cause);

    const ResultRecord &kb = records[2];
    EXPECT_FALSE(kb.indexMeasured);
    ASSERT_TRUE(kb.cause);
    EXPECT_EQ(kb.cause->kind, FailureKind::RedirectedAway);
    // The cause keeps both ends of the hop: the address reached here, and in siteHost the host
    // that was asked.
    EXPECT_EQ(kb.cause->address, Elsewhere() + "/login");
    EXPECT_EQ(kb.cause->site, SearchSite::BaiduIndex);
    EXPECT_EQ(kb.cause->siteHost, m_server.HostPort());
    EXPECT_TRUE(IsBlocked(*kb.cause));

    const ResultRecord &kc = records[3];
    EXPECT_TRUE(kc.indexMeasured);
    EXPECT_FALSE(kc.pageCountMeasured);
    ASSERT_TRUE(kc.cause);
    EXPECT_EQ(kc.cause->kind, FailureKind::RedirectedAway);
    EXPECT_EQ(kc.cause->site, SearchSite::BaiduSearch);

    const ResultRecord &kd = records[4];
    EXPECT_FALSE(kd.indexMeasured);
    ASSERT_TRUE(kd.cause);
    EXPECT_EQ(kd.cause->kind, FailureKind::UnexpectedPage);
    EXPECT_EQ(kd.cause->site, SearchSite::BaiduIndex);
    EXPECT_FALSE(IsBlocked(*kd.cause)) << "a page of the domain asked is no refusal";
    // These failures belong to listed keywords and travel as the cause in their records, so the
    // run's own list of refusals stays empty.
    EXPECT_TRUE(m_control->Refusals(Engine::Baidu).empty());
    EXPECT_EQ(EventCount("error"), 0);
}

// The seed's search page sent to another domain's sign-in page: no related searches, as the
// page shows none, and the refusal noted.
TEST_F(BaiduCrawl, ASearchPageOnAnotherDomainIsNotedAsRefused)
{
    m_sites.SetRelated("seed", {"a"});
    m_sites.SetRedirect("/s?wd=seed", Elsewhere() + "/login");
    m_sites.SetPage("/login", "<html>sign in</html>");
    Run();
    EXPECT_TRUE(ResultLines(Engine::Baidu).empty());
    EXPECT_EQ(Lines().back().rfind(kEndTimePrefix, 0), 0u);
    // No related keyword was listed that could carry the cause, so the refusal is looked for in
    // the run's own list.
    const auto refusals = m_control->Refusals(Engine::Baidu);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].site, SearchSite::BaiduSearch);
    EXPECT_EQ(refusals[0].address, Elsewhere() + "/login");
}

TEST_F(BaiduCrawl, PageWithoutBlockEndsNormally)
{
    // The stop is asked for from the start, yet the run ends normally: without related searches
    // there is no pass in which it could take effect.
    m_control->stopWhen = [](const auto &) { return true; };
    Run();
    const auto lines = Lines();
    // Waiting line, start time, seed and end time.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], kSeedLinePrefix + "1000");
    EXPECT_EQ(lines[3].rfind(kEndTimePrefix, 0), 0u);
    EXPECT_EQ(m_control->Progress(Engine::Baidu).position, 10);
}

TEST_F(BaiduCrawl, StopAtTheFirstPassLeavesWithoutEndLine)
{
    m_sites.SetRelated("seed", {"a", "b"});
    m_control->stopWhen = [](const auto &) { return true; };
    Run();
    // The waiting line, the start time and the seed's line are out before the first pass looks at
    // the stop; no keyword and no end line follow.
    EXPECT_EQ(Lines().size(), 3u);
    EXPECT_EQ(EventCount("fill"), 0);
    EXPECT_EQ(EventCount("step"), 0);
    // A stopped run still reports that it has finished, though the bar is neither stepped nor
    // filled.
    EXPECT_EQ(m_control->Events().back(), "finish");
}

TEST_F(BaiduCrawl, StopInsideLevelThreeClimbsBackAndStops)
{
    m_control->depth = "3";
    m_control->lowIndexFilter = false;
    ScriptTree();
    m_control->stopWhen = [](const std::vector<std::string> &lines) {
        // The empty check comes first because back() on an empty vector is undefined.
        return !lines.empty() && lines.back() == " >>> a11 - 1000 - 1057";
    };
    Run();
    // The stop is noticed before a12 and ends the levels above as well, so neither a2 nor b
    // appears.
    EXPECT_EQ(ResultLines(Engine::Baidu),
              (std::vector<std::string>{" > a - 1000 - 1057", " >> a1 - 1000 - 1057",
                                        " >>> a11 - 1000 - 1057"}));
    EXPECT_NE(Lines().back().rfind(kEndTimePrefix, 0), 0u);
    EXPECT_EQ(EventCount("fill"), 0);
}

TEST_F(BaiduCrawl, StopDuringTheTenthDescentTakesTheNormalEnd)
{
    m_control->depth = "2";
    m_control->lowIndexFilter = false;
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back("k" + std::to_string(i));
    m_sites.SetRelated("seed", ten);
    // Only the last of the ten keywords has children, so the stop arrives during the last descent.
    // It still keeps x2 out, but no level-one pass is left to act on it, and the run closes with
    // its end line.
    m_sites.SetRelated("k9", {"x1", "x2"});
    m_control->stopWhen = [](const std::vector<std::string> &lines) {
        return !lines.empty() && lines.back() == " >> x1 - 1000 - 1057";
    };
    Run();
    const auto results = ResultLines(Engine::Baidu);
    EXPECT_EQ(results.back(), " >> x1 - 1000 - 1057");
    // Ten level-one lines and x1.
    EXPECT_EQ(results.size(), 11u);
    EXPECT_EQ(Lines().back().rfind(kEndTimePrefix, 0), 0u);
}

TEST_F(BaiduCrawl, SevenLinksStepTheBarSevenTimes)
{
    m_control->lowIndexFilter = false;
    m_sites.SetRelated("seed", {"1", "2", "3", "4", "5", "6", "7"});
    Run();
    EXPECT_EQ(ResultLines(Engine::Baidu).size(), 7u);
    EXPECT_EQ(m_control->Progress(Engine::Baidu).steps, 7);
    // The bar stands at 10 after only seven steps, so the end of the run fills what the steps
    // leave open.
    EXPECT_EQ(m_control->Progress(Engine::Baidu).position, 10);
}

TEST_F(BaiduCrawl, IntervalThatIsNotANumberEndsEveryPassAtItsWait)
{
    // As with the depth, a trailing space makes "1 " no number.
    for (const char *interval : {"", "1 ", "one"}) {
        m_control = std::make_shared<RecordingRunControl>();
        m_control->typedKeyword = m_control->encodedKeyword = "seed";
        m_control->interval = interval;
        m_sites.SetRelated("seed", {"a", "b"});
        Run();
        // The wait comes before a pass writes its line, so no keyword is listed and no step is
        // taken. The run itself does not fail: it still writes its end line.
        EXPECT_TRUE(ResultLines(Engine::Baidu).empty()) << '"' << interval << '"';
        EXPECT_EQ(m_control->Progress(Engine::Baidu).steps, 0);
        EXPECT_EQ(Lines().back().rfind(kEndTimePrefix, 0), 0u);
    }
}

}  // namespace

// The fixture class can be used out here because names of an unnamed namespace stay visible in the
// rest of the same source file.
TEST_F(BaiduCrawl, EveryListedKeywordCarriesItsRecord)
{
    m_control->depth = "3";
    m_control->lowIndexFilter = false;
    m_sites.SetIndex("seed", 4321);
    m_sites.SetRelated("seed", {"a b"});
    m_sites.SetRelated("a%20b", {"a1"});
    m_sites.SetRelated("a1", {"a 11"});
    m_sites.SetIndex("a1", -3);
    Run();

    const auto lines = Lines();
    const auto records = m_control->Records(Engine::Baidu);
    ASSERT_EQ(lines.size(), 7u);
    // Records run parallel to the lines, one optional entry for each, so a row number works in
    // both.
    ASSERT_EQ(records.size(), lines.size());
    // The seed has no page count, as its line shows none. The keyword keeps its spaces while the
    // query holds the encoded form: "a%2011" is a, %20 and 11. The last field is the path from the
    // seed down to the parent, so it has as many entries as the level.
    const ResultRecord expected[] = {
        {Engine::Baidu, 0, "seed", "seed", 4321, std::nullopt, {}},
        {Engine::Baidu, 1, "a b", "a%20b", 1000, 1057, {"seed"}},
        {Engine::Baidu, 2, "a1", "a1", -3, 1057, {"seed", "a b"}},
        {Engine::Baidu, 3, "a 11", "a%2011", 1000, 1057, {"seed", "a b", "a1"}},
    };
    // The waiting line, the start time and the end time are no keywords and carry no record.
    for (const std::size_t row : {0u, 1u, 6u})
        EXPECT_FALSE(records[row].has_value()) << lines[row];
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Steps over the two framing lines before the seed, so expected[0] meets row 2.
        const auto &record = records[i + 2];
        ASSERT_TRUE(record.has_value()) << lines[i + 2];
        EXPECT_EQ(record->engine, expected[i].engine);
        EXPECT_EQ(record->level, expected[i].level);
        EXPECT_EQ(record->keyword, expected[i].keyword);
        EXPECT_EQ(record->query, expected[i].query);
        EXPECT_EQ(record->indexValue, expected[i].indexValue);
        EXPECT_EQ(record->pageCount, expected[i].pageCount);
        EXPECT_EQ(record->origin, expected[i].origin);
    }
    // The printed form varies with the level, %20 here and a plain space at level three, while
    // both records hold the keyword with its space.
    EXPECT_EQ(lines[3], " > a%20b - 1000 - 1057");
    EXPECT_EQ(lines[5], " >>> a 11 - 1000 - 1057");
}
