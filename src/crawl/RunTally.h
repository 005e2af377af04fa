#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

#include <QString>

#include "crawl/Engine.h"
#include "crawl/ResultRecord.h"
#include "web/FailureCause.h"

// What one engine's run has come to so far, counted from its records and requests.
struct EngineTally
{
    int listed = 0;
    int filtered = 0;
    int skipped = 0;
    int requests = 0;
    std::map<std::string, int> skippedBy;  // the skipped keywords by the words of their cause
    std::optional<FailureCause> block;  // the first refusal met
    std::optional<FailureCause> badSetting;  // a setting that cost keywords
    bool failed = false;  // the run ended with the error line
    std::optional<FailureCause> failure;  // why, when a page's failure ended it
};

// The counts of a whole run, per engine, as the window's status bar and a batch's seed line
// show them.
class RunTally
{
public:
    void Clear() { m_engines = {}; }
    void Add(Engine engine, const ResultRecord &record);
    void CountRequest(Engine engine) { ++m_engines[IndexOf(engine)].requests; }
    void SetFailed(Engine engine, std::optional<FailureCause> cause);

    const EngineTally &Of(Engine engine) const { return m_engines[IndexOf(engine)]; }

private:
    static void Count(EngineTally &tally, const ResultRecord &record);

    std::array<EngineTally, kEngineCount> m_engines{};
};

// "百度：列出 12 · 过滤 5 · 失败 3 · 请求 48"
QString TallyCounts(Engine engine, const EngineTally &tally);
// What went wrong, plainly and briefly, with advice where there is one; empty when nothing did.
QString TallyNotice(Engine engine, const EngineTally &tally);
// The failures by cause, one a line: "超时：2".
QString TallyFailures(const EngineTally &tally);
