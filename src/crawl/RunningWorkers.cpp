#include "RunningWorkers.h"

#include "crawl/Engines.h"
#include "crawl/RetryPlan.h"

void RunningWorkers::Start(const EngineChoice &chosen, const std::shared_ptr<RunControl> &control,
                           const Sites &sites, bool keepAsking, const RetryPlan *retry)
{
    // One run's sites, as both its workers meet them.
    const auto refusals = std::make_shared<SiteRefusals>(keepAsking);
    for (const EngineEntry &entry : AllEngines()) {
        if (!chosen[IndexOf(entry.engine)])
            continue;
        ++m_running;
        auto worker = entry.makeWorker(control, sites, refusals);
        if (retry)
            worker->RetryOnly(retry->failed[IndexOf(entry.engine)]);
        CrawlWorker::Start(std::move(worker));
    }
}

bool RunningWorkers::FinishOne()
{
    // A finish that no start accounts for leaves the count at zero: the run stays over.
    if (m_running > 0)
        --m_running;
    return m_running == 0;
}
