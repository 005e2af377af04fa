#pragma once

#include <string>

#include "CrawlWorker.h"
#include "TextOperations.h"

// Walks the related searches of Baidu's result page, depth-first, up to three levels deep.
class Tbdthread : public CrawlWorker
{
public:
    Tbdthread(std::shared_ptr<RunControl> control, Sites sites);

private:
    std::string WaitingLine() const override;
    BodyEnd CrawlBody() override;

    void CrawlSecondLevel(const std::string &keyword);
    void CrawlThirdLevel(const std::string &keyword);
    // The ten passes of a level-2 or level-3 page; a page without related searches has none.
    void WalkDeeperLevel(const std::string &page, void (Tbdthread::*pass)(const fsArray &, int));

    void FirstLevelPass(const fsArray &links, int i);
    void SecondLevelPass(const fsArray &links, int i);
    void ThirdLevelPass(const fsArray &links, int i);

    std::string SearchPage(const std::string &keyword) const;
};
