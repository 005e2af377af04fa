#pragma once

#include <optional>
#include <string>

#include "crawl/Engine.h"
#include "crawl/ResultRecord.h"
#include "web/FailureCause.h"

// The changes a crawl worker makes to whatever shows its run (the window, or a batch without
// one). Each is carried out on the UI thread as one unit, in the order the worker makes it.
// Texts are GBK bytes.
class RunChanges
{
public:
    virtual ~RunChanges() = default;

    // A line that lists a keyword (the seed line, a result line) comes with its record.
    virtual void AddResultLine(Engine engine, const std::string &line,
                               std::optional<ResultRecord> record) = 0;
    virtual void ScrollToLastLine(Engine engine) = 0;
    virtual void BeginWorkerRun(Engine engine) = 0;
    virtual void StepProgress(Engine engine) = 0;
    virtual void FillProgress(Engine engine) = 0;
    // A keyword found but not listed: filtered, or skipped after a failed lookup.
    virtual void AddRecord(Engine engine, ResultRecord record) = 0;
    // A page of the crawl that could not be had (or was a refusal), so that the keywords below it
    // were never found: the record of the keyword whose page it is, skipped with the lookup Page.
    // It has no line and is no keyword of the run's counts or lists; a retry makes the page.
    virtual void NotePageFailure(Engine engine, ResultRecord record) = 0;
    // One page request has been made (counted whether it succeeded or not).
    virtual void CountRequest(Engine engine) = 0;
    // A site refused a page of the crawl in a way that lists nothing and ends no run (another
    // domain's sign-in page in place of a search page).
    virtual void NoteRefusal(Engine engine, FailureCause cause) = 0;
    // The run ends with the error line; `cause` is why, when the failure was a page's.
    virtual void ReportRunError(Engine engine, std::optional<FailureCause> cause) = 0;
    virtual void FinishRunIfLast(Engine engine) = 0;
};
