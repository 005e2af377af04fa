/*
 * Checks the way from a request target to an answer: the keyword is decoded from the target, the
 * failure plan decides its fate, and the page is built from the graph. RouteRequest() joins these
 * steps, so its results are compared with the plan and the page builders asked directly. Blocking
 * is tested apart from it, through BlockedAnswer() and BlockPlan. Two plans carry state: a
 * BlockPlan counts requests, and a FailurePlan with a first-failure share remembers which keywords
 * have had their failure, so the order of calls on them matters.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "practice-site/BlockPlan.h"
#include "practice-site/FailurePlan.h"
#include "practice-site/PracticeGraph.h"
#include "practice-site/PracticePages.h"
#include "practice-site/PracticeRoute.h"
#include "practice-site/QueryKeyword.h"

TEST(PracticeRoute, KeywordOfTarget)
{
    struct Case
    {
        PracticeSite site;
        std::string target;
        std::optional<std::string> keyword;
    };
    // An empty keyword is still a keyword; nullopt means the target is not the site's page. The
    // path and parameter name have to match exactly from the start: another case, a parameter in
    // front or a full address is refused.
    const Case cases[] = {
        {PracticeSite::Baidu, "/s?wd=%CA%D6", std::string("\xCA\xD6")},
        {PracticeSite::Baidu, "/s?wd=", std::string()},
        {PracticeSite::Baidu, "/s?wd=a%20b", std::string("a b")},
        {PracticeSite::Index, "/main/word.php?word=a+b", std::string("a b")},
        {PracticeSite::Sogou, "/websearch/morehint.jsp?query=x", std::string("x")},
        // Each site answers only its own page.
        {PracticeSite::Baidu, "/main/word.php?word=x", std::nullopt},
        {PracticeSite::Index, "/s?wd=x", std::nullopt},
        {PracticeSite::Sogou, "/s?wd=x", std::nullopt},
        {PracticeSite::Baidu, "/", std::nullopt},
        {PracticeSite::Baidu, "/s", std::nullopt},
        {PracticeSite::Baidu, "/S?wd=x", std::nullopt},
        {PracticeSite::Baidu, "/s?ie=utf-8&wd=x", std::nullopt},
        {PracticeSite::Index, "/main/word.php?words=x", std::nullopt},
        {PracticeSite::Sogou, "http://www.sogou.com/websearch/morehint.jsp?query=x", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeywordOfTarget(c.site, c.target), c.keyword) << c.target;
}

TEST(PracticeRoute, EachSiteServesItsPageAndNothingElse)
{
    const PracticeGraph graph(4);
    // With a share of 0 no request fails by plan, so a 404 below comes from the request itself.
    const FailurePlan plan(4, 0.0);
    // The space also ends the escape: in "\xFAapp" the a would be read as one more hex digit.
    const std::string keyword = "\xCA\xD6\xBB\xFA app";  // 手机 app

    const RoutedAnswer search =
        RouteRequest(graph, plan, PracticeSite::Baidu, "GET", "/s?wd=%CA%D6%BB%FA+app");
    EXPECT_EQ(search.status, 200);
    EXPECT_EQ(search.body, SearchPage(graph, keyword));
    // The high bytes arrive raw here and percent-encoded in the other two requests, and the space
    // as %20 instead of a plus; the three decode to the same keyword.
    const RoutedAnswer index = RouteRequest(graph, plan, PracticeSite::Index, "GET",
                                            "/main/word.php?word=\xCA\xD6\xBB\xFA%20app");
    EXPECT_EQ(index.body, IndexPage(graph, keyword));
    const RoutedAnswer hints = RouteRequest(graph, plan, PracticeSite::Sogou, "GET",
                                            "/websearch/morehint.jsp?query=%CA%D6%BB%FA+app");
    EXPECT_EQ(hints.body, HintsPage(graph, keyword));

    for (const RoutedAnswer &refused :
         {RouteRequest(graph, plan, PracticeSite::Baidu, "POST", "/s?wd=x"),
          RouteRequest(graph, plan, PracticeSite::Baidu, "GET", "/favicon.ico")}) {
        EXPECT_EQ(refused.fate, AnswerFate::NotFound);
        EXPECT_EQ(refused.status, 404);
        EXPECT_EQ(refused.body, NotFoundPage());
    }
}

TEST(PracticeRoute, FailurePlanFailsItsShareHalfSilentHalfNotFound)
{
    struct Case
    {
        double share;
        double low;
        double high;
    };
    const Case cases[] = {{0.0, 0.0, 0.0}, {0.3, 0.25, 0.35}, {1.0, 1.0, 1.0}};
    const PracticeGraph graph(1);
    const std::vector<std::string> keywords = graph.Hints("iphone 15");
    // A full list keeps the sample large enough for the narrow ranges below; each hint brings its
    // related searches, and each of those is asked on every site.
    ASSERT_EQ(keywords.size(), PracticeGraph::kMaxHints);

    for (const Case &c : cases) {
        const FailurePlan plan(1, c.share);
        int notFound = 0;
        int silent = 0;
        int total = 0;
        for (const std::string &hint : keywords) {
            for (const std::string &keyword : graph.Related(hint)) {
                for (const PracticeSite site : kPracticeSites) {
                    const AnswerFate fate = plan.FateOf(site, keyword);
                    notFound += fate == AnswerFate::NotFound ? 1 : 0;
                    silent += fate == AnswerFate::Silent ? 1 : 0;
                    ++total;
                }
            }
        }
        const double failed = static_cast<double>(notFound + silent) / total;
        EXPECT_GE(failed, c.low) << c.share;
        EXPECT_LE(failed, c.high) << c.share;
        // With a share of 0 nothing fails, and the split would divide zero by zero.
        if (c.share > 0.0) {
            const double silentShare = static_cast<double>(silent) / (notFound + silent);
            EXPECT_GT(silentShare, 0.4) << c.share;
            EXPECT_LT(silentShare, 0.6) << c.share;
        }
    }
}

// A keyword whose first answer fails gets a 500 once, on one site, however it is encoded, and is
// served from then on, there and on the other sites; about the share asked fail so, and a
// keyword that always fails keeps failing as it did.
TEST(PracticeRoute, FirstAnswerFailuresPassOnTheSecondRequest)
{
    const PracticeGraph graph(3);
    const FailurePlan plan(3, 0.2, 0.3);
    // Built like plan but given no requests, so it can still tell who fails first after plan has
    // served that failure.
    const FailurePlan predicted(3, 0.2, 0.3);
    int failingFirst = 0;
    const std::vector<std::string> hints = graph.Hints("iphone 15");
    for (const std::string &hint : hints) {
        int sites = 0;
        for (const PracticeSite site : kPracticeSites) {
            const std::string target = std::string(TargetPrefix(site)) + EncodeQueryKeyword(hint);
            const AnswerFate always = plan.FateOf(site, hint);
            const RoutedAnswer first = RouteRequest(graph, plan, site, "GET", target);
            const RoutedAnswer second = RouteRequest(graph, plan, site, "GET", target);
            // A lasting failure goes before a first failure: both requests get it, no 500 appears,
            // and the keyword is not counted for this site.
            if (always != AnswerFate::Serve) {
                EXPECT_EQ(first.fate, always);
                EXPECT_EQ(second.fate, always);
                continue;
            }
            const bool fails = predicted.FailsFirst(site, hint);
            sites += fails ? 1 : 0;
            EXPECT_EQ(first.fate, fails ? AnswerFate::ServerError : AnswerFate::Serve) << hint;
            EXPECT_EQ(first.status, fails ? 500 : 200);
            EXPECT_EQ(second.fate, AnswerFate::Serve) << hint;
            EXPECT_EQ(second.status, 200);
        }
        // The first failure falls on one site at most, so the total below counts keywords, not
        // answers.
        EXPECT_LE(sites, 1) << hint;
        failingFirst += sites;
    }
    // About 0.3 of the hints are drawn, and about 0.2 of those fail for good on the drawn site and
    // drop out, which leaves near 0.24. For 100 hints the limits are 12 and 50.
    EXPECT_GT(failingFirst, int(hints.size()) / 8);
    EXPECT_LT(failingFirst, int(hints.size()) / 2);

    const FailurePlan once(4, 0.0, 1.0);
    // With a share of 1 the keyword fails first on some site, and this finds which. Asking does
    // not use the failure up: the request below still gets its 500.
    const auto drawn =
        std::find_if(kPracticeSites.begin(), kPracticeSites.end(),
                     [&](PracticeSite site) { return once.FailsFirst(site, "a b"); });
    ASSERT_NE(drawn, kPracticeSites.end());
    const std::string prefix(TargetPrefix(*drawn));
    // The order matters: a+b uses up the failure, and a%20b, the same keyword once decoded, is
    // then served.
    EXPECT_EQ(RouteRequest(graph, once, *drawn, "GET", prefix + "a+b").fate,
              AnswerFate::ServerError);
    EXPECT_EQ(RouteRequest(graph, once, *drawn, "GET", prefix + "a%20b").fate, AnswerFate::Serve);
}

TEST(PracticeRoute, FateFollowsTheKeywordNotItsEncoding)
{
    const PracticeGraph graph(2);
    const FailurePlan plan(2, 0.5);
    const std::string keyword = "iphone 15";
    // The test does not say which fate this is, only that each spelling gets it; %69 is the letter
    // i.
    const AnswerFate fate = plan.FateOf(PracticeSite::Index, keyword);
    for (const char *target : {"/main/word.php?word=iphone+15", "/main/word.php?word=iphone%2015",
                               "/main/word.php?word=%69phone%2015"}) {
        EXPECT_EQ(RouteRequest(graph, plan, PracticeSite::Index, "GET", target).fate, fate)
            << target;
        EXPECT_EQ(RouteRequest(graph, plan, PracticeSite::Index, "GET", target).fate,
                  RouteRequest(graph, plan, PracticeSite::Index, "GET", target).fate);
    }
}

TEST(PracticeRoute, BlockedSitesSendToHttpsOrShowTheLoginPage)
{
    const RoutedAnswer search =
        BlockedAnswer(PracticeSite::Baidu, "127.0.0.1:8080", "/s?wd=%CA%D6&ie=gb2312");
    EXPECT_EQ(search.status, 302);
    // The port is dropped from the host, and the whole target is encoded once more, so the % of
    // %CA becomes %25CA and the original target can be read back unchanged.
    EXPECT_EQ(search.location,
              "https://verify.127.0.0.1/check?from=%2Fs%3Fwd%3D%25CA%25D6%26ie%3Dgb2312");
    const RoutedAnswer hints = BlockedAnswer(PracticeSite::Sogou, "www.sogou.com", "/x");
    EXPECT_EQ(hints.status, 302);
    EXPECT_EQ(hints.location, "https://verify.www.sogou.com/check?from=%2Fx");

    const RoutedAnswer index = BlockedAnswer(PracticeSite::Index, "127.0.0.1:8080", "/main/x");
    EXPECT_EQ(index.status, 403);
    EXPECT_TRUE(index.location.empty());
    // Neither of the rows a reader of the index page looks for.
    for (const std::string &row : {std::string("<td>") + "\xBD\xF1\xC8\xD5" + "</td>",
                                   std::string("<td>1") + "\xD6\xDC" + "</td>"}) {
        EXPECT_EQ(index.body.find(row), std::string::npos);
        // Shows that the same rows do stand on a real index page; without this, a mistyped row
        // would be absent from the login page and prove nothing.
        EXPECT_NE(IndexPage(PracticeGraph(4), "x").find(row), std::string::npos);
    }
}

TEST(PracticeRoute, PagesAreCountedByTheirPathWhateverPortTheyCameTo)
{
    // Two pages of each kind pass and the third is blocked. The requests share this plan, so their
    // order is part of the test: /s?wd=a passes as the first search page and is blocked as the
    // fourth, because repeats count too.
    const BlockPlan plan(2);
    const struct
    {
        PracticeSite arrivedAt;
        const char *target;
        bool blocked;
    } requests[] = {
        {PracticeSite::Baidu, "/s?wd=a", false},
        {PracticeSite::Index, "/s?wd=b", false},
        {PracticeSite::Baidu, "/main/word.php?word=a", false},
        {PracticeSite::Sogou, "/s?wd=c", true},
        {PracticeSite::Baidu, "/s?wd=a", true},
        {PracticeSite::Index, "/main/word.php?word=b", false},
        {PracticeSite::Sogou, "/websearch/morehint.jsp?query=a", false},
        {PracticeSite::Sogou, "/favicon.ico", false},  // counts as the hints site's
        {PracticeSite::Sogou, "/websearch/morehint.jsp?query=b", true},
        {PracticeSite::Index, "/main/word.php?word=c", true},
    };
    // Each call counts its request as well as judging it, so it has to run exactly once per entry.
    for (const auto &[site, target, blocked] : requests)
        EXPECT_EQ(plan.CountAndBlock(site, target), blocked) << target;
    EXPECT_FALSE(BlockPlan(std::nullopt).CountAndBlock(PracticeSite::Baidu, "/s?wd=a"));
}
