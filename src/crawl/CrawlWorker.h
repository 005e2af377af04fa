#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "crawl/RunControl.h"
#include "web/Sites.h"

// How long an interval setting of `seconds` waits: nothing for a negative value, and never
// longer than 2^31 - 1 ms.
std::chrono::milliseconds IntervalWait(std::int32_t seconds);

// The run that both crawl workers share: waiting line, set-up, start-time line, the crawl body,
// then the normal end, the stop exit or the error exit, and always the completion rule.
class CrawlWorker
{
public:
    CrawlWorker(Engine engine, std::shared_ptr<RunControl> control, Sites sites);
    virtual ~CrawlWorker() = default;

    // The whole run on the calling thread.
    void Execute();

    // Runs the worker on a thread of its own that frees it once the run has returned. Nothing
    // waits for that thread.
    static void Start(std::unique_ptr<CrawlWorker> worker);

protected:
    enum class BodyEnd
    {
        Completed,
        Stopped
    };

    // The first step of every pass: notes a stop request and tells whether to leave.
    bool StopCheck();

    // Sleeps for the interval setting in seconds; throws when it is not a whole number.
    void WaitInterval();

    // True when the low-index filter is ticked and the index value is 300 or less.
    bool DroppedByFilter(std::int32_t indexValue) const;

    // The body of one pass: a failure skips that keyword and nothing else.
    template <class Pass>
    static void RunPassSilently(Pass &&pass)
    {
        try {
            pass();
        } catch (...) {
        }
    }

    std::string FetchPage(const std::string &base, const std::string &pathAndQuery) const;

    RunControl &Control() const { return *m_control; }
    const Sites &SitesInUse() const { return m_sites; }
    void AddLine(const std::string &line) const;
    void StepProgress() const;
    void ScrollToLastLine() const;
    // A line that lists a keyword; the record's engine is set to this worker's.
    void AddLine(const std::string &line, ResultRecord record) const;

private:
    virtual std::string WaitingLine() const = 0;
    virtual BodyEnd CrawlBody() = 0;

    Engine m_engine;
    std::shared_ptr<RunControl> m_control;
    Sites m_sites;
    bool m_terminated = false;
};
