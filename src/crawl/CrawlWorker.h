#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crawl/RunControl.h"
#include "crawl/SiteRefusals.h"
#include "web/Sites.h"

// How long an interval setting of `seconds` waits: nothing for a negative value, and never
// longer than 2^31 - 1 ms.
std::chrono::milliseconds IntervalWait(std::int32_t seconds);

// Why a failure happened, as data, its detail as text (UTF-8) whatever the page's bytes were;
// nullopt for a failure that is no page's or setting's.
std::optional<FailureCause> CauseOf(std::exception_ptr failure);

// The run that both crawl workers share: waiting line, set-up, start-time line, the crawl body,
// then the normal end, the stop exit or the error exit, and always the completion rule.
class CrawlWorker
{
public:
    // `refusals` is the run's, shared with its other worker.
    CrawlWorker(Engine engine, std::shared_ptr<RunControl> control, Sites sites,
                std::shared_ptr<SiteRefusals> refusals);
    virtual ~CrawlWorker() = default;

    // The whole run on the calling thread.
    void Execute();

    // Makes the worker retry the records of an earlier run that failed, in their order (see
    // RetryPlan), in place of its crawl.
    void RetryOnly(std::vector<ResultRecord> failed)
    {
        m_retry = std::move(failed);
        m_retrying = true;
    }

    // Runs the worker on a thread of its own that frees it once the run has returned. Nothing
    // waits for that thread.
    static void Start(std::unique_ptr<CrawlWorker> worker);

protected:
    enum class BodyEnd
    {
        Completed,
        Stopped
    };

    // One keyword's pass: its record, filled in as the lookups go, and whether it has been
    // listed or filtered yet. A failure before that leaves a skipped record.
    struct KeywordPass
    {
        std::optional<ResultRecord> record;  // none where the page had no keyword to take
        Lookup step = Lookup::Interval;
        bool settled = false;
        bool indexKnown = false;  // a retry's, from the lookup that found it earlier
    };

    // The first step of every pass: notes a stop request and tells whether to leave.
    bool StopCheck();

    // Runs a pass; a failure skips that keyword and nothing else, and the keyword, if it was
    // taken and not yet listed or filtered, gets a skipped record with the cause.
    template <class Steps>
    void RunPass(KeywordPass pass, Steps &&steps)
    {
        try {
            steps(pass);
        } catch (...) {
            Skip(pass, std::current_exception());
        }
    }

    // Sleeps for the interval setting in seconds before a request to `next`; throws when it is
    // not a whole number. Nothing is waited for a request the run no longer makes.
    void WaitInterval(KeywordPass &pass, SearchSite next);

    // The record of a keyword taken from a page, before its lookups.
    ResultRecord NewRecord(int level, const std::string &keyword, const Origin &origin) const;

    // Look up the keyword's numbers into its record; each counts as a request.
    void LookUpIndex(KeywordPass &pass);
    void LookUpPageCount(KeywordPass &pass);
    // True when the low-index filter is ticked and the index value is 300 or less.
    bool DroppedByFilter(std::int32_t indexValue) const;
    // The keyword goes no further: a filtered record.
    void Filter(KeywordPass &pass);
    // The index value, then, unless the filter drops the keyword, its page count; false when
    // it was dropped.
    bool LookUpUnlessFiltered(KeywordPass &pass);

    // The depth setting; a depth that is not a whole number descends no further, and the
    // record says so.
    std::int32_t ReadDepth(KeywordPass &pass);

    // The pass of a failed record again: its keyword's lookups, all of them but the index value
    // where only the page count had failed.
    KeywordPass RetryPass(const ResultRecord &failed) const;

    // The page of `of`'s keyword from `site`; one without `marker` that a redirect fetched from
    // another domain is noted as the site's refusal, and handed back all the same. A page that
    // cannot be had, or that refused, is noted as a failed page of `of`.
    std::string FetchPage(SearchSite site, const std::string &pathAndQuery, std::string_view marker,
                          const ResultRecord &of) const;
    void NotePageFailure(const ResultRecord &of, std::optional<FailureCause> cause) const;

    RunControl &Control() const { return *m_control; }
    void AddLine(const std::string &line) const;
    // Lists the pass's keyword with its line.
    void List(KeywordPass &pass, const std::string &line) const;
    void StepProgress() const;
    void ScrollToLastLine() const;

private:
    virtual std::string WaitingLine() const = 0;
    virtual BodyEnd CrawlBody() = 0;
    // Makes again what the failed record stands for: its keyword's pass, or its page and the
    // descent below it.
    virtual void Retry(const ResultRecord &failed) = 0;
    BodyEnd RetryBody();

    void Skip(KeywordPass &pass, std::exception_ptr failure) const;
    void CountRequest() const;

    // Makes the page request `request` to `site`, unless the run no longer asks that site: then
    // it throws a CausedError (NotAsked) and counts no request. `refusal` tells from the answer
    // whether it was a refusal; a failure that throws is one when IsBlocked says so, and any
    // other answer (IsAnswer) ends the site's refusals in a row.
    template <class Request, class Refusal>
    auto Ask(SearchSite site, Request &&request, Refusal &&refusal) const;

    Engine m_engine;
    std::shared_ptr<RunControl> m_control;
    Sites m_sites;
    std::shared_ptr<SiteRefusals> m_refusals;
    bool m_terminated = false;
    bool m_retrying = false;
    std::vector<ResultRecord> m_retry;
};
