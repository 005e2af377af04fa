#pragma once

#include <memory>
#include <string>
#include <vector>

#include "crawl/CrawlWorker.h"

// A keyword kept in the library, as a re-check looks it up again: its GBK bytes, and the
// shallowest level and an engine that found it, which its new record carries on.
struct SavedKeyword
{
    std::string keyword;
    int level = 1;
    Engine engine = Engine::Baidu;
};

// Looks the Baidu Index value and the page count of saved keywords up again, one keyword after
// another with the interval before each, as the crawl looks up a keyword it found; no page's
// related searches are followed. Each keyword gets a record: listed when its lookups answered,
// skipped with the cause when one failed.
class RefreshWorker : public CrawlWorker
{
public:
    RefreshWorker(std::shared_ptr<RunControl> control, Sites sites,
                  std::shared_ptr<SiteRefusals> refusals, std::vector<SavedKeyword> keywords);

private:
    std::string WaitingLine() const override;
    BodyEnd CrawlBody() override;
    // A failed re-check is retried by re-checking its keyword.
    void Retry(const ResultRecord &failed) override;

    void Pass(const SavedKeyword &saved);

    std::vector<SavedKeyword> m_keywords;
};
