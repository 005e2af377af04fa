#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "crawl/RunControl.h"

// A stand-in for the window: records what a worker does and answers its reads from fields that
// a test sets. Safe to call from a worker thread.
class RecordingRunControl : public RunControl
{
public:
    struct Bar
    {
        int maximum = 100;
        int position = 0;
        int steps = 0;
    };

    // Settings as the window would show them.
    std::string typedKeyword;
    std::string encodedKeyword;
    std::string depth = "1";
    std::string interval = "0";
    bool lowIndexFilter = true;

    // Decides StopRequested; sees the lines written so far. Never requests a stop by default.
    std::function<bool(const std::vector<std::string> &lines)> stopWhen;

    void AddResultLine(Engine engine, const std::string &line,
                       std::optional<ResultRecord> record) override;
    void ScrollToLastLine(Engine engine) override;
    void BeginWorkerRun(Engine engine) override;
    void StepProgress(Engine engine) override;
    void FillProgress(Engine engine) override;
    bool StopRequested() override;
    void AddRecord(Engine engine, ResultRecord record) override;
    void CountRequest(Engine engine) override;
    void NoteRefusal(Engine engine, FailureCause cause) override;
    void NotePageFailure(Engine engine, ResultRecord record) override;
    void ReportRunError(Engine engine, std::optional<FailureCause> cause) override;
    void FinishRunIfLast(Engine engine) override;
    std::string ReadTypedKeyword() override;
    std::string ReadEncodedKeyword() override;
    std::string ReadDepth() override;
    std::string ReadInterval() override;
    bool ReadLowIndexFilter() override;

    std::vector<std::string> Lines(Engine engine) const;
    // The record of each line, nullopt for lines without one.
    std::vector<std::optional<ResultRecord>> Records(Engine engine) const;
    // Every record in the order it came, listed or not.
    std::vector<ResultRecord> AllRecords(Engine engine) const;
    int Requests(Engine engine) const;
    std::optional<FailureCause> RunError(Engine engine) const;
    std::vector<FailureCause> Refusals(Engine engine) const;
    // The records of the pages that could not be had.
    std::vector<ResultRecord> PageFailures(Engine engine) const;
    std::vector<std::string> Events() const;  // "begin", "step", "fill", "error", "finish", ...
    Bar Progress(Engine engine) const;

private:
    void Record(std::string event);

    mutable std::mutex m_mutex;
    std::array<std::vector<std::string>, kEngineCount> m_lines;
    std::array<std::vector<std::optional<ResultRecord>>, kEngineCount> m_records;
    std::vector<std::string> m_events;
    std::array<Bar, kEngineCount> m_bars;
    std::array<std::vector<ResultRecord>, kEngineCount> m_allRecords;
    std::array<int, kEngineCount> m_requests{};
    std::array<std::optional<FailureCause>, kEngineCount> m_runErrors;
    std::array<std::vector<FailureCause>, kEngineCount> m_refusals;
    std::array<std::vector<ResultRecord>, kEngineCount> m_pageFailures;
};
