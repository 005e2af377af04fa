#pragma once

#include <vector>

#include "library/SqlColumns.h"

// The columns of the library's tables (see LibrarySchema.cpp) as the writer's statements name and
// bind them; a name shared by two tables is one column here.

inline const Column kId("id");
inline const Column kKeywordGbk("keyword_gbk");
inline const Column kKeyword("keyword");
inline const Column kSortKey("sort_key");
inline const Column kIndexValue("index_value");
inline const Column kIndexTime("index_time");
inline const Column kPageCount("page_count");
inline const Column kPageTime("page_time");
inline const Column kEngines("engines");
inline const Column kLevel("level");
inline const Column kTimes("times");
inline const Column kListed("listed");
inline const Column kFirstFound("first_found");
inline const Column kLastUpdated("last_updated");
inline const Column kOrigin("origin");
inline const Column kSession("session");
inline const Column kStarted("started");
inline const Column kEnded("ended");
inline const Column kSeed("seed");
inline const Column kSeedGbk("seed_gbk");
inline const Column kDepth("depth");
inline const Column kInterval("interval");
inline const Column kLowIndexFilter("low_index_filter");
inline const Column kMode("mode");
inline const Column kOutcome("outcome");
inline const Column kKind("kind");
inline const Column kRetryOf("retry_of");
inline const Column kMachine("machine");
inline const Column kUserName("user_name");
inline const Column kFiltered("filtered");
inline const Column kSkipped("skipped");
inline const Column kRequests("requests");
inline const Column kRun("run");
inline const Column kEngine("engine");
inline const Column kStatus("status");
inline const Column kCauseKind("cause_kind");
inline const Column kCauseStatus("cause_status");
inline const Column kCauseAddress("cause_address");
inline const Column kCauseDetail("cause_detail");
inline const Column kFailedLookup("failed_lookup");
inline const Column kFound("found");

// Every column of a record but its row id, which each library gives its own.
inline const std::vector<const Column *> kRecordColumns{
    &kRun,         &kEngine,       &kLevel,       &kKeyword,      &kKeywordGbk,
    &kIndexValue,  &kPageCount,    &kOrigin,      &kStatus,       &kCauseKind,
    &kCauseStatus, &kCauseAddress, &kCauseDetail, &kFailedLookup, &kFound};
