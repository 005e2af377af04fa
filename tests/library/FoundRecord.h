#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

#include "crawl/GbkText.h"
#include "crawl/ResultRecord.h"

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
