#pragma once

#include <optional>
#include <string>

#include "crawl/CrawlWorker.h"
#include "web/TextOperations.h"

// Walks the related searches of Baidu's result page, depth-first, up to three levels deep.
class Tbdthread : public CrawlWorker
{
public:
    Tbdthread(std::shared_ptr<RunControl> control, Sites sites,
              std::shared_ptr<SiteRefusals> refusals = std::make_shared<SiteRefusals>());

private:
    std::string WaitingLine() const override;
    BodyEnd CrawlBody() override;
    void Retry(const ResultRecord &failed) override;

    using Pass = void (Tbdthread::*)(KeywordPass pass);

    // The pages below a listed keyword of level 1 or 2.
    void CrawlSecondLevel(const ResultRecord &above);
    void CrawlThirdLevel(const ResultRecord &above);
    // The ten passes of a level-2 or level-3 page; a page without related searches has none.
    // `origin` holds the keywords above the level's own keywords, seed first.
    void WalkDeeperLevel(const std::string &page, Pass pass, int level, const Origin &origin);

    void FirstLevelPass(KeywordPass pass);
    void SecondLevelPass(KeywordPass pass);
    void ThirdLevelPass(KeywordPass pass);

    std::string SearchPage(const ResultRecord &of) const;
    // The record of link i's keyword; none when the page holds no such link.
    std::optional<ResultRecord> KeywordAt(const fsArray &links, int i, int level,
                                          const Origin &origin) const;
};
