/*
 * Takes saved keywords through the base class's lookups, one pass per keyword, with a stop check
 * before each. The crawl body and a retry both end in Pass, so a retried keyword repeats both
 * lookups.
 */
#include "RefreshWorker.h"

#include "crawl/KeywordForms.h"
#include "crawl/RunTexts.h"

RefreshWorker::RefreshWorker(std::shared_ptr<RunControl> control, Sites sites,
                             std::shared_ptr<SiteRefusals> refusals,
                             std::vector<SavedKeyword> keywords)
    : CrawlWorker(Engine::Baidu, std::move(control), std::move(sites), std::move(refusals))
    , m_keywords(std::move(keywords))
{
}

std::string RefreshWorker::WaitingLine() const
{
    return kBaiduWaitingLine;
}

CrawlWorker::BodyEnd RefreshWorker::CrawlBody()
{
    for (const SavedKeyword &saved : m_keywords) {
        if (StopCheck())
            return BodyEnd::Stopped;
        Pass(saved);
    }
    return BodyEnd::Completed;
}

void RefreshWorker::Retry(const ResultRecord &failed)
{
    Pass({failed.keyword, failed.level, failed.engine});
}

void RefreshWorker::Pass(const SavedKeyword &saved)
{
    ResultRecord record = NewRecord(saved.level, saved.keyword, {});
    // The base class runs as Baidu, whichever engine found the keyword, so the saved engine is put
    // back here.
    record.engine = saved.engine;
    RunPass(KeywordPass{std::move(record)}, [&](KeywordPass &pass) {
        WaitInterval(pass, SearchSite::BaiduIndex);
        LookUpIndex(pass);
        LookUpPageCount(pass);
        const ResultRecord &kept = *pass.record;
        // The page count is set by now, because a lookup that throws leaves the pass before this
        // line.
        List(pass,
             ResultLine(" > ", SpacesAsPercent20(kept.keyword), kept.indexValue, *kept.pageCount));
    });
    // Outside the pass, so a skipped keyword moves the bar too.
    StepProgress();
}
