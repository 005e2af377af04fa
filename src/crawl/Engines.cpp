#include "Engines.h"

#include "crawl/Tbaidu.h"
#include "crawl/Tsogou.h"

namespace {

template <class Worker>
std::unique_ptr<CrawlWorker> Make(std::shared_ptr<RunControl> control, Sites sites)
{
    return std::make_unique<Worker>(std::move(control), std::move(sites));
}

}  // namespace

const std::array<EngineEntry, 2> &AllEngines()
{
    // The names are "百度" and "搜狗" in UTF-8.
    static const std::array<EngineEntry, 2> engines = {{
        {Engine::Baidu, "baidu", "\xe7\x99\xbe\xe5\xba\xa6", 10, "baidu_result.txt",
         "baidu_result.csv", &Make<Tbdthread>},
        {Engine::Sogou, "sogou", "\xe6\x90\x9c\xe7\x8b\x97", 100, "sogou_result.txt",
         "sogou_result.csv", &Make<Tsogouthread>},
    }};
    return engines;
}

const EngineEntry &EntryOf(Engine engine)
{
    return AllEngines()[std::size_t(engine)];
}
