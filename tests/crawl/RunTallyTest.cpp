// The counts and the notice that the status bar and a batch's seed line show.
#include <gtest/gtest.h>

#include <QString>

#include "crawl/RunTally.h"
#include "crawl/TallyText.h"

namespace {

// Feeds hand-made records and causes into a RunTally and compares the Chinese texts built from one
// engine's share of it, so counting and wording are checked together without a crawl or a window.
// Each record goes in under the engine whose worker would have met it, while the cause may name
// another engine's site, and several tests turn on that difference. Keyword outcomes enter through
// Add, requests through CountRequest and the failure of a whole run through SetFailed; these are
// independent, so a test sets only the ones its text depends on.
ResultRecord Found(RecordStatus status, std::optional<FailureCause> cause = std::nullopt)
{
    ResultRecord record;
    // Level 0 is the seed, which is left out of the counts; a keyword found needs a higher level
    // to be counted.
    record.level = 1;
    record.status = status;
    record.cause = std::move(cause);
    return record;
}

TEST(RunTally, CountsByStatusAndNamesWhatWentWrong)
{
    const FailureCause timedOut{FailureKind::TimedOut, 0, "www.baidu.com", {}};
    const FailureCause redirected{FailureKind::RedirectedAway, 0, "https://wappass.example/v", {}};
    const FailureCause refused{FailureKind::Unreachable, 0, "www.baidu.com", "连接被拒绝"};
    const FailureCause badInterval{FailureKind::BadSetting, 0, {}, "interval"};

    struct Case
    {
        const char *name;
        std::vector<ResultRecord> records;
        // Two layers: an empty outer optional means the run did not fail, while a set outer one
        // with an empty inner one would mean it failed without a known cause.
        std::optional<std::optional<FailureCause>> runError;
        QString counts;
        QString notice;
    };
    // In "blocked", one listed and one skipped record give 1, 0 and 1, and the redirect makes the
    // notice speak of a refusal instead of counting failures. In "unreachable" the run fails
    // before any keyword, so the failure count stays 0 and only the notice tells of it. A bad
    // interval is reported as a setting to correct, with no number of keywords.
    const std::vector<Case> cases = {
        {"clean",
         {Found(RecordStatus::Listed), Found(RecordStatus::Listed), Found(RecordStatus::Filtered)},
         {},
         QStringLiteral("百度：列出 2 · 过滤 1 · 失败 0 · 请求 3"),
         {}},
        {"blocked",
         {Found(RecordStatus::Listed), Found(RecordStatus::Skipped, redirected)},
         {},
         QStringLiteral("百度：列出 1 · 过滤 0 · 失败 1 · 请求 3"),
         QStringLiteral("百度拒绝了请求（跳转到验证页面），请加大间隔后再试")},
        {"unreachable",
         {},
         std::optional<FailureCause>(refused),
         QStringLiteral("百度：列出 0 · 过滤 0 · 失败 0 · 请求 3"),
         QStringLiteral("百度出现错误：无法连接 www.baidu.com：连接被拒绝")},
        {"interval abc",
         {Found(RecordStatus::Skipped, badInterval), Found(RecordStatus::Skipped, badInterval)},
         {},
         QStringLiteral("百度：列出 0 · 过滤 0 · 失败 2 · 请求 3"),
         QStringLiteral("间隔不是整数，关键字都查询失败")},
        {"timed out",
         {Found(RecordStatus::Skipped, timedOut)},
         {},
         QStringLiteral("百度：列出 0 · 过滤 0 · 失败 1 · 请求 3"),
         QStringLiteral("1个关键字查询失败，多为：超时")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunTally tally;
        // Requests are counted apart from records, so every expected text ends in 3, even for the
        // case without records.
        for (int i = 0; i < 3; ++i)
            tally.CountRequest(Engine::Baidu);
        for (const ResultRecord &record : c.records)
            tally.Add(Engine::Baidu, record);
        // Strips the outer layer only; SetFailed gets the inner optional.
        if (c.runError)
            tally.SetFailed(Engine::Baidu, *c.runError);
        EXPECT_EQ(TallyCounts(Engine::Baidu, tally.Of(Engine::Baidu)), c.counts);
        EXPECT_EQ(TallyNotice(Engine::Baidu, tally.Of(Engine::Baidu)), c.notice);
        // Nothing was added for Sogou, so Baidu's requests must not show up there.
        EXPECT_EQ(tally.Of(Engine::Sogou).requests, 0);
    }
}

// The seed's index page refused: a refusal, though the seed is no keyword found. Its index page
// without data is no refusal, and nothing to count.
TEST(RunTally, ASeedThatWasRefusedIsARefusalThoughNoKeywordIsCounted)
{
    RunTally tally;
    // The cause carries no site, so the notice below names the engine instead.
    ResultRecord seed = Found(RecordStatus::Listed,
                              FailureCause{FailureKind::HttpStatus, 403, "index.baidu.com", {}});
    // Overrides the level 1 that Found sets, turning the record into the seed's.
    seed.level = 0;
    tally.Add(Engine::Baidu, seed);
    // The status is Listed, but at level 0 it adds nothing to the count.
    EXPECT_EQ(tally.Of(Engine::Baidu).listed, 0);
    EXPECT_EQ(TallyNotice(Engine::Baidu, tally.Of(Engine::Baidu)),
              QStringLiteral("百度拒绝了请求（HTTP 403），请加大间隔后再试"));

    RunTally noData;
    // The record keeps level 0; only its cause changes from a refusal to a page without data.
    seed.cause = FailureCause{FailureKind::UnexpectedPage, 0, "index.baidu.com", {}};
    noData.Add(Engine::Baidu, seed);
    EXPECT_FALSE(noData.AnyRefused());
    EXPECT_EQ(TallyNotice(Engine::Baidu, noData.Of(Engine::Baidu)), QString());
}

// A site asked nothing more after it refused names itself in the notice, in place of the refusal,
// for the engine whose keywords it cost, whichever worker met the refusals.
TEST(RunTally, ASiteNoLongerAskedSaysSoAndWhenToTryAgain)
{
    RunTally tally;
    const FailureCause refusal{FailureKind::HttpStatus, 429, "index.baidu.com", {}};
    FailureCause notAsked{FailureKind::NotAsked};
    // The notice takes its name from this field: the index site, not the engine whose keyword was
    // lost.
    notAsked.site = SearchSite::BaiduIndex;
    tally.Add(Engine::Baidu, Found(RecordStatus::Skipped, refusal));
    tally.Add(Engine::Sogou, Found(RecordStatus::Skipped, notAsked));
    const EngineTally &sogou = tally.Of(Engine::Sogou);
    // A keyword whose site was not asked still counts as skipped.
    EXPECT_EQ(sogou.skipped, 1);
    // Sogou's own worker met no refusal, so its tally holds no block. AnyRefused looks at both
    // engines, and Baidu's 429 is enough for it.
    EXPECT_FALSE(sogou.block);
    EXPECT_TRUE(tally.AnyRefused());
    const QString stopped = QStringLiteral("百度指数连续拒绝，已停止向它请求，请过一段时间再试");
    EXPECT_EQ(TallyNotice(Engine::Sogou, sogou), stopped);
    EXPECT_EQ(TallyShortNotice(Engine::Sogou, sogou), stopped);

    // Baidu already holds the 429, yet the notice must now say that asking has stopped.
    tally.SetFailed(Engine::Baidu, notAsked);
    EXPECT_EQ(TallyShortNotice(Engine::Baidu, tally.Of(Engine::Baidu)), stopped);
}

// Equal causes fold into one line with their count, and an HTTP failure is told by its status. No
// site is set here, so the lines name none.
TEST(RunTally, FailuresByCauseForTheTooltip)
{
    RunTally tally;
    const FailureCause timedOut{FailureKind::TimedOut, 0, {}, {}};
    const FailureCause missing{FailureKind::HttpStatus, 404, {}, {}};
    tally.Add(Engine::Sogou, Found(RecordStatus::Skipped, timedOut));
    tally.Add(Engine::Sogou, Found(RecordStatus::Skipped, timedOut));
    tally.Add(Engine::Sogou, Found(RecordStatus::Skipped, missing));
    EXPECT_EQ(TallyFailures(tally.Of(Engine::Sogou)), QStringLiteral("超时：2\nHTTP 404：1"));
}

// Takes the cause by value and returns the marked copy, so a caller's own cause stays as it was.
// The site is the one that was asked; the cause's own address may be another, such as a redirect's
// target.
FailureCause OnSite(FailureCause cause, SearchSite site, std::string host)
{
    cause.site = site;
    cause.siteHost = std::move(host);
    return cause;
}

// The Sogou hints page was served; the keywords' index lookups were refused, each sent to its own
// verification address. The index site refused, and the tooltip counts them in one line.
TEST(RunTally, ARefusalIsTheRefusingSitesWithOneLinePerKind)
{
    RunTally tally;
    // Ids 0 to 51 make 52 different addresses. Grouping by the full address would give 52 tooltip
    // lines.
    for (int i = 0; i < 52; ++i) {
        const FailureCause sentAway{FailureKind::RedirectedAway,
                                    0,
                                    "https://wappass.example/v?id=" + std::to_string(i),
                                    {}};
        tally.Add(Engine::Sogou,
                  Found(RecordStatus::Skipped,
                        OnSite(sentAway, SearchSite::BaiduIndex, "index.baidu.com")));
    }
    // A failure of another kind at another site, which must get a line of its own.
    tally.Add(Engine::Sogou,
              Found(RecordStatus::Skipped,
                    OnSite({FailureKind::TimedOut, 0, "www.baidu.com", {}}, SearchSite::BaiduSearch,
                           "www.baidu.com")));
    const EngineTally &sogou = tally.Of(Engine::Sogou);
    // 52 refusals and one timeout make 53 failures; requests stay 0 because CountRequest is not
    // called.
    EXPECT_EQ(TallyCounts(Engine::Sogou, sogou),
              QStringLiteral("搜狗：列出 0 · 过滤 0 · 失败 53 · 请求 0"));
    EXPECT_EQ(TallyNotice(Engine::Sogou, sogou),
              QStringLiteral(
                  "百度指数（index.baidu.com）拒绝了请求（跳转到验证页面），请加大间隔后再试"));
    // The first address, id=0, stands for all 52.
    EXPECT_EQ(TallyFailures(sogou),
              QStringLiteral(
                  "百度指数（index.baidu.com）被拦截（跳转到 https://wappass.example/v?id=0）：52\n"
                  "百度搜索（www.baidu.com）超时：1"));
    // The short form drops both the host and the reason.
    EXPECT_EQ(TallyShortNotice(Engine::Sogou, sogou),
              QStringLiteral("百度指数拒绝了请求，请加大间隔后再试"));
    EXPECT_TRUE(tally.AnyRefused());
    // Skipped keywords, however many, do not make a failed run; SetFailed was not called.
    EXPECT_FALSE(tally.AnyFailed());
}

// Outside text is never read as a place for an argument: "%1", "%2" and "%2F" stay as they are.
TEST(RunTally, WordsKeepPercentSignsOfAddressesAndHosts)
{
    RunTally tally;
    // With QString::arg calls made one after another, a "%1" or "%2" inside text already inserted
    // would be taken for a place and filled by the next call.
    const FailureCause sentAway =
        OnSite({FailureKind::RedirectedAway, 0, "http://login.example/?next=%2F%1%2", {}},
               SearchSite::BaiduSearch, "www.baidu.com");
    tally.Add(Engine::Baidu, Found(RecordStatus::Skipped, sentAway));
    // Here both the host and the system's message hold such marks, so either one could be damaged
    // by the other.
    tally.SetFailed(Engine::Sogou, FailureCause{FailureKind::Unreachable, 0, "%2F%1:80", "%2"});
    EXPECT_EQ(
        TallyFailures(tally.Of(Engine::Baidu)),
        QStringLiteral(
            "百度搜索（www.baidu.com）被拦截（跳转到 http://login.example/?next=%2F%1%2）：1"));
    EXPECT_EQ(TallyNotice(Engine::Sogou, tally.Of(Engine::Sogou)),
              QStringLiteral("搜狗出现错误：无法连接 %2F%1:80：%2"));
}

}  // namespace

// The status bar's narrower forms, fullest first: the first is the bar's usual line, and each
// shorter one keeps what went wrong and where.
TEST(RunTally, NarrowerFormsDropTheLeastFirst)
{
    FailureCause timedOut{FailureKind::TimedOut, 0, "127.0.0.1:8080", {}};
    timedOut.site = SearchSite::BaiduIndex;
    // With a host set, the fullest notice names it in brackets; the refusal below leaves it unset.
    timedOut.siteHost = "127.0.0.1:8080";
    FailureCause refusal{FailureKind::HttpStatus, 403, "index.baidu.com", {}};
    refusal.site = SearchSite::BaiduIndex;
    RunTally tally;
    for (int i = 0; i < 4; ++i)
        tally.CountRequest(Engine::Baidu);
    tally.Add(Engine::Baidu, Found(RecordStatus::Listed));
    tally.Add(Engine::Baidu, Found(RecordStatus::Skipped, timedOut));
    tally.Add(Engine::Baidu, Found(RecordStatus::Skipped, timedOut));
    tally.Add(Engine::Sogou, Found(RecordStatus::Skipped, refusal));
    const EngineTally &baidu = tally.Of(Engine::Baidu);
    // The first step down drops the separators, the next drops the request count, and the failures
    // stay to the end.
    EXPECT_EQ(TallyCountsForms(Engine::Baidu, baidu),
              (QStringList{QStringLiteral("百度：列出 1 · 过滤 0 · 失败 2 · 请求 4"),
                           QStringLiteral("百度：列出1 过滤0 失败2 请求4"),
                           QStringLiteral("百度：列出1 过滤0 失败2")}));
    // The host goes first, then some of the wording; the number, the site and the cause remain in
    // all three.
    EXPECT_EQ(
        TallyNoticeForms(Engine::Baidu, baidu),
        (QStringList{QStringLiteral("2个关键字查询失败，多为：百度指数（127.0.0.1:8080）超时"),
                     QStringLiteral("2个关键字查询失败，多为：百度指数超时"),
                     QStringLiteral("2个查询失败，多为百度指数超时")}));
    // Without a host there is one step fewer: only the advice can be dropped.
    EXPECT_EQ(TallyNoticeForms(Engine::Sogou, tally.Of(Engine::Sogou)),
              (QStringList{QStringLiteral("百度指数拒绝了请求，请加大间隔后再试"),
                           QStringLiteral("百度指数拒绝了请求")}));
    // The temporary tally lives until the whole expression ends, so its share can be read here. An
    // empty tally gives no forms at all, not one empty string.
    EXPECT_EQ(TallyNoticeForms(Engine::Baidu, RunTally().Of(Engine::Baidu)), QStringList());
}

// The sites a seed list names when a seed met a refusal: each once, whichever engine met it.
TEST(RunTally, RefusingSitesAreNamedOnce)
{
    FailureCause index{FailureKind::HttpStatus, 429, "index.baidu.com", {}};
    index.site = SearchSite::BaiduIndex;
    FailureCause hints{FailureKind::RedirectedAway, 0, "https://verify.example/", {}};
    hints.site = SearchSite::Sogou;
    RunTally tally;
    // No refusal gives an empty string.
    EXPECT_EQ(RefusingSites(tally), QString());
    tally.Add(Engine::Baidu, Found(RecordStatus::Skipped, index));
    // The same site refuses the other engine too; the name must not be repeated.
    tally.Add(Engine::Sogou, Found(RecordStatus::Skipped, index));
    EXPECT_EQ(RefusingSites(tally), QStringLiteral("百度指数"));
    // A fresh tally, so the refusals added above do not count here.
    RunTally both;
    both.Add(Engine::Baidu, Found(RecordStatus::Skipped, index));
    both.Add(Engine::Sogou, Found(RecordStatus::Skipped, hints));
    EXPECT_EQ(RefusingSites(both), QStringLiteral("百度指数、搜狗"));
}
