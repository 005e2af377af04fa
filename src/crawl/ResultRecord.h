#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "crawl/Engine.h"
#include "web/FailureCause.h"

// The keywords that led to a keyword, seed first.
using Origin = std::vector<std::string>;

// What became of a keyword found on a page.
enum class RecordStatus
{
    Listed,  // it has a line in the list
    Filtered,  // the low-index filter dropped it; its index value is known
    Skipped,  // a lookup for it failed; the cause says why
};

// The request that a skipped keyword's failure happened in.
enum class Lookup
{
    Index,  // its Baidu Index value
    PageCount,  // its page count
    Interval,  // the wait before it (the interval setting)
    Page,  // its search page (Sogou's hints page for the seed): nothing below it was found
};

// What a BadSetting cause names as its detail: the setting that was not a whole number.
inline constexpr const char *kIntervalSetting = "interval";
inline constexpr const char *kDepthSetting = "depth";

// The data behind every keyword found, listed or not, kept beside the display lines so that
// nothing has to read a line back and nothing found is lost unsaid. Keywords are GBK bytes.
struct ResultRecord
{
    Engine engine = Engine::Baidu;
    int level = 0;  // 0 for the seed line, then 1 to 3
    std::string keyword;  // as cut from the page; the seed as typed
    std::string query;  // the form its lookups used
    std::int32_t indexValue = 0;
    std::optional<std::int32_t> pageCount;  // none for the seed line
    Origin origin;
    RecordStatus status = RecordStatus::Listed;
    // Skipped: why and where. A listed or filtered keyword may carry one too, when a lookup gave
    // the stand-in: its page had no data (UnexpectedPage), or a refusal stood in for it.
    std::optional<FailureCause> cause = std::nullopt;
    std::optional<Lookup> failedLookup = std::nullopt;
    // Whether each value was read off the page that shows it. The lines show a stand-in where it
    // was not (1 for an index page without today's row, 0 for a search page without its count),
    // but a stand-in is no measurement and the library keeps none.
    bool indexMeasured = false;
    bool pageCountMeasured = false;
    // When its worker settled it (listed, filtered or skipped), in ms since 1970 UTC; 0 if never.
    std::int64_t settledMs = 0;

    bool IsResult() const { return level > 0; }
};

// The origin as the user reads it, joined by " > ": "手机 > 手机壳 > 手机壳定制".
QString OriginText(const ResultRecord &record);

// What a double-click puts into the keyword box: the keyword with each "%20" as a space.
std::string KeywordForBox(const ResultRecord &record);
