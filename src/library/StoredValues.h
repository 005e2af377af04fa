#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "crawl/Engine.h"
#include "crawl/ResultRecord.h"
#include "library/RunInfo.h"
#include "web/FailureCause.h"

// How the library writes values to disk. Names and bits are stable: files outlive the enums'
// order, so they never change once written.

QString StoredName(RecordStatus status);  // "listed", "filtered", "skipped"
QString StoredName(FailureKind kind);  // "timed_out", ...
QString StoredName(Lookup lookup);  // "index", "page_count", "interval", "page"
QString StoredName(RunOutcome outcome);  // "running", "completed", ...
QString StoredName(RunMode mode);  // "window", "batch"
QString StoredName(RunKind kind);  // "crawl", "retry", "refresh"

// Every kind of failure that the library stores by a name, in the enum's order.
std::vector<FailureKind> StoredFailureKinds();

std::optional<RunOutcome> RunOutcomeNamed(const QString &name);
std::optional<RunMode> RunModeNamed(const QString &name);
std::optional<RunKind> RunKindNamed(const QString &name);

// A set of engines as bits: 1 for Baidu, 2 for Sogou.
using EngineMask = unsigned;
EngineMask EngineBit(Engine engine);
EngineMask MaskOf(const std::vector<Engine> &engines);
std::vector<Engine> EnginesIn(EngineMask mask);

// The engines' names joined with "+", in the engine table's order: 百度, 搜狗, 百度+搜狗.
QString EnginesText(EngineMask mask);
