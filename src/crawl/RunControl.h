#pragma once

#include <optional>
#include <string>

#include "crawl/Engine.h"
#include "crawl/ResultRecord.h"

// What a crawl worker may do to the window; a worker never touches a control itself. Each
// change is carried out on the UI thread as one unit, in the order the worker makes it, and a
// read sees the window as it is at that moment, after the worker's earlier changes. Texts are
// GBK bytes.
class RunControl
{
public:
    virtual ~RunControl() = default;

    // A line that lists a keyword (the seed line, a result line) comes with its record.
    virtual void AddResultLine(Engine engine, const std::string &line,
                               std::optional<ResultRecord> record) = 0;
    virtual void ScrollToLastLine(Engine engine) = 0;
    virtual void BeginWorkerRun(Engine engine) = 0;
    virtual void StepProgress(Engine engine) = 0;
    virtual void FillProgress(Engine engine) = 0;
    virtual bool StopRequested() = 0;
    virtual void ReportRunError(Engine engine) = 0;
    virtual void FinishRunIfLast(Engine engine) = 0;

    // Settings, read anew at each use so that a change during a run takes effect at once.
    virtual std::string ReadTypedKeyword() = 0;
    virtual std::string ReadEncodedKeyword() = 0;
    virtual std::string ReadDepth() = 0;
    virtual std::string ReadInterval() = 0;
    virtual bool ReadLowIndexFilter() = 0;
};
