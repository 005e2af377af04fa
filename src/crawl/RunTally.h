#pragma once

#include <array>
#include <compare>
#include <map>
#include <optional>

#include "crawl/Engine.h"
#include "crawl/ResultRecord.h"
#include "web/FailureCause.h"

// A kind of failure as it is counted: the site whose request failed, how, and the HTTP status.
// Keywords refused with different verification addresses fall into one group.
struct FailureGroup
{
    std::optional<SearchSite> site;
    std::optional<FailureKind> kind;  // none for a failure without a known cause
    int status = 0;

    auto operator<=>(const FailureGroup &) const = default;
};

// How many keywords failed one way, and one of their causes to show.
struct FailureCount
{
    int count = 0;
    std::optional<FailureCause> sample;
};

// What one engine's run has come to so far, counted from its records and requests, as data.
struct EngineTally
{
    int listed = 0;
    int filtered = 0;
    int skipped = 0;
    int requests = 0;
    std::map<FailureGroup, FailureCount> skippedBy;  // the skipped keywords by kind of failure
    // Listed or filtered keywords whose page came without its data (UnexpectedPage): their
    // line shows the stand-in.
    FailureCount noData;
    std::optional<FailureCause> block;  // the first refusal met
    std::optional<SearchSite> stopped;  // the first site the run stopped asking after refusals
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
    // A refusal met on a page that gave no keyword.
    void NoteRefusal(Engine engine, const FailureCause &cause);
    // A page that could not be had (a keyword's search page, the hints page, the seed's index
    // value): it counts as a failure, the keywords it would have given being unknown.
    void NotePageFailure(Engine engine, const ResultRecord &record);
    void SetFailed(Engine engine, std::optional<FailureCause> cause);

    const EngineTally &Of(Engine engine) const { return m_engines[IndexOf(engine)]; }
    // Whether any engine's run failed, or met a site's refusal (or a site it no longer asked).
    bool AnyFailed() const;
    bool AnyRefused() const;

private:
    static void Count(EngineTally &tally, const ResultRecord &record);
    static void CountSkipped(EngineTally &tally, const std::optional<FailureCause> &cause);
    // A refusal, or a request not made since its site had refused.
    static void NoteBlock(EngineTally &tally, const FailureCause &cause);

    std::array<EngineTally, kEngineCount> m_engines{};
};
