/*
 * Keeps one constant row per engine and hands out either the whole table or the row at an engine's
 * enum value. Each row points to an instantiation of the same factory template, so a caller builds
 * the right worker without naming its class.
 */
#include "Engines.h"

#include "crawl/Tbaidu.h"
#include "crawl/Tsogou.h"

namespace {

template <class Worker>
std::unique_ptr<CrawlWorker> Make(std::shared_ptr<RunControl> control, Sites sites,
                                  std::shared_ptr<SiteRefusals> refusals)
{
    return std::make_unique<Worker>(std::move(control), std::move(sites), std::move(refusals));
}

// The names are "百度" and "搜狗" in UTF-8.
constexpr std::array<EngineEntry, kEngineCount> kEngines = {{
    {Engine::Baidu, "baidu", "\xe7\x99\xbe\xe5\xba\xa6", 10, "baidu_result.txt", "baidu_result.csv",
     &Make<Tbdthread>},
    {Engine::Sogou, "sogou", "\xe6\x90\x9c\xe7\x8b\x97", 100, "sogou_result.txt",
     "sogou_result.csv", &Make<Tsogouthread>},
}};

// EntryOf indexes the table without searching, so it relies on this order: with the two rows
// swapped, row 0 would hold index 1 and the build would stop.
constexpr bool EachRowIsItsEngine()
{
    for (std::size_t i = 0; i < kEngines.size(); ++i) {
        if (IndexOf(kEngines[i].engine) != i)
            return false;
    }
    return true;
}
static_assert(EachRowIsItsEngine(), "row i of the engine table must describe engine i");

}  // namespace

const std::array<EngineEntry, kEngineCount> &AllEngines()
{
    return kEngines;
}

const EngineEntry &EntryOf(Engine engine)
{
    return kEngines[IndexOf(engine)];
}
