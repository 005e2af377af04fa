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

    using Pass = void (Tbdthread::*)(const fsArray &links, int i, const Origin &origin);

    // `origin` holds the keywords above the level's own keywords, seed first.
    void CrawlSecondLevel(const std::string &keyword, const Origin &origin);
    void CrawlThirdLevel(const std::string &keyword, const Origin &origin);
    // The ten passes of a level-2 or level-3 page; a page without related searches has none.
    void WalkDeeperLevel(const std::string &page, Pass pass, const Origin &origin);

    void FirstLevelPass(const fsArray &links, int i, const Origin &origin);
    void SecondLevelPass(const fsArray &links, int i, const Origin &origin);
    void ThirdLevelPass(const fsArray &links, int i, const Origin &origin);

    std::string SearchPage(const std::string &keyword) const;
    // The record of link i's keyword; none when the page holds no such link.
    std::optional<ResultRecord> KeywordAt(const fsArray &links, int i, int level,
                                          const Origin &origin) const;
};
