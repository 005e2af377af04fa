#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "crawl/GbkText.h"
#include "crawl/ResultRecord.h"
#include "library/LibraryWriter.h"

// Records as a crawl hands them to the library, for tests that fill one.

inline std::string Gbk(const char *utf8)
{
    return *ToGbk(QString::fromUtf8(utf8));
}

// A keyword found at `level` from the seed 种子, with the values its lookups measured; a skipped
// one timed out on the lookup it lacks.
inline ResultRecord Found(Engine engine, int level, const char *keyword,
                          std::optional<std::int32_t> index, std::optional<std::int32_t> pages,
                          RecordStatus status = RecordStatus::Listed)
{
    ResultRecord record;
    record.engine = engine;
    record.level = level;
    record.keyword = record.query = Gbk(keyword);
    record.indexValue = index.value_or(0);
    record.indexMeasured = index.has_value();
    record.pageCount = pages.value_or(0);
    record.pageCountMeasured = pages.has_value();
    record.origin = {Gbk("种子"), Gbk(keyword)};
    record.status = status;
    if (status == RecordStatus::Skipped) {
        record.cause = FailureCause{FailureKind::TimedOut, 0, "127.0.0.1", {}};
        record.failedLookup = index ? Lookup::PageCount : Lookup::Index;
    }
    return record;
}

// Each list of records as a completed run of the seed 手机 on both engines, written before it
// returns; the runs' ids in order.
inline std::vector<RunId> KeepRuns(LibraryWriter &writer,
                                   const std::vector<std::vector<ResultRecord>> &runs)
{
    std::vector<RunId> ids;
    for (const std::vector<ResultRecord> &records : runs) {
        RunInfo info;
        info.seed = Gbk("手机");
        info.engines = {Engine::Baidu, Engine::Sogou};
        const RunId run = writer.BeginRun(info);
        for (const ResultRecord &record : records)
            writer.AddRecord(run, record);
        writer.EndRun(run, RunOutcome::Completed, {});
        writer.Flush();
        ids.push_back(run);
    }
    return ids;
}
