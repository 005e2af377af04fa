#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "crawl/CrawlWorker.h"
#include "crawl/Engine.h"

// What exists once per engine outside the window; everything that differs between engines is
// looked up here, so that code loops over the table instead of choosing between two engines.
struct EngineEntry
{
    Engine engine;
    std::string_view key;  // as the command line names it: "baidu"
    std::string_view name;  // UTF-8, as the results show it: "百度"
    int barMaximum;  // the steps of a whole run
    std::string_view resultFile;  // what Save writes
    std::string_view csvFile;  // what the CSV export proposes
    std::unique_ptr<CrawlWorker> (*makeWorker)(std::shared_ptr<RunControl> control, Sites sites,
                                               std::shared_ptr<SiteRefusals> refusals);
};

const std::array<EngineEntry, kEngineCount> &AllEngines();
const EngineEntry &EntryOf(Engine engine);
