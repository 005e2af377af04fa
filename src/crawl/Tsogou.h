#pragma once

#include <string>

#include "crawl/CrawlWorker.h"
#include "web/TextOperations.h"

// Walks the first hundred rows of Sogou's related-hints table for the seed keyword.
class Tsogouthread : public CrawlWorker
{
public:
    Tsogouthread(std::shared_ptr<RunControl> control, Sites sites,
                 std::shared_ptr<SiteRefusals> refusals = std::make_shared<SiteRefusals>());

private:
    std::string WaitingLine() const override;
    BodyEnd CrawlBody() override;
    void Retry(const ResultRecord &failed) override;

    void Pass(KeywordPass start);
};
