/*
 * Finds runs whose skipped records can be tried again and rebuilds from the library what a retry
 * of one needs. RunsToRetry gives the ids; FailedRunOf turns one id into a plan, with the run's
 * settings first and then its skipped records grouped by engine. RetryInfo then describes the new
 * run from that plan. Rows are read by position, so the column order of the statements and the
 * value() indexes must change together.
 */
#include "FailedRuns.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "crawl/GbkText.h"
#include "crawl/KeywordForms.h"
#include "library/LibraryView.h"
#include "library/StoredStatus.h"
#include "library/StoredValues.h"
#include "web/TextOperations.h"

namespace {

// A retry can be listed itself: if run 2 is a completed retry of run 1 and still has skipped
// records, run 2 is listed and run 1 is not. A retry that ended otherwise leaves run 1 on the
// list.
const QString kToRetrySql = QStringLiteral(
    "SELECT ru.id FROM runs ru WHERE ru.kind IN ('crawl', 'retry') AND ru.outcome <> 'running' "
    "AND EXISTS (SELECT 1 FROM records r WHERE r.run = ru.id AND r.status = 'skipped') "
    "AND NOT EXISTS (SELECT 1 FROM runs t WHERE t.retry_of = ru.id AND t.kind = 'retry' "
    "AND t.outcome = 'completed') ORDER BY ru.started, ru.id");

const QString kRunSql = QStringLiteral("SELECT started, seed_gbk, depth, interval, "
                                       "low_index_filter FROM runs WHERE id = :run");

const QString kFailedSql = QStringLiteral(
    "SELECT engine, level, keyword_gbk, index_value, origin, status, cause_kind, cause_status, "
    "cause_address, cause_detail, failed_lookup FROM records "
    "WHERE run = :run AND status = 'skipped' ORDER BY id");

// The origin as the library keeps it, "手机 > 手机壳", back in GBK.
Origin OriginFrom(const QString &text)
{
    Origin origin;
    for (const QString &keyword : text.split(QStringLiteral(" > "), Qt::SkipEmptyParts))
        origin.push_back(ToGbkReplacing(keyword));
    return origin;
}

ResultRecord FailedRecord(const QSqlQuery &query)
{
    ResultRecord record = StatusRecord({query.value(5), query.value(6), query.value(7),
                                        query.value(8), query.value(9), query.value(10)});
    const std::vector<Engine> engines = EnginesIn(query.value(0).toUInt());
    // An engine value that yields no engine falls back to Baidu, since the record must land in
    // some engine's list.
    record.engine = engines.empty() ? Engine::Baidu : engines.front();
    record.level = query.value(1).toInt();
    record.keyword = query.value(2).toByteArray().toStdString();
    // The query is not among the columns read, so it is made again from the GBK keyword,
    // differently for level 0.
    record.query = record.level == 0 ? EncodeKeyword(record.keyword) : QueryKeyword(record.keyword);
    // NULL reads as 0 below, so this flag alone tells an unmeasured index from a measured 0.
    record.indexMeasured = !query.value(3).isNull();
    record.indexValue = query.value(3).toInt();
    record.origin = OriginFrom(query.value(4).toString());
    return record;
}

}  // namespace

RunInfo FailedRun::RetryInfo(RunMode mode) const
{
    RunInfo info;
    info.seed = plan.seed;
    const EngineChoice engines = plan.Engines();
    for (std::size_t i = 0; i < kEngineCount; ++i) {
        if (engines[i])
            info.engines.push_back(Engine(i));
    }
    info.depth = plan.depth;
    info.interval = plan.interval;
    info.lowIndexFilter = plan.lowIndexFilter;
    info.mode = mode;
    // The kind and the link below are what kToRetrySql matches once this retry completes.
    info.kind = RunKind::Retry;
    info.retryOf = run;
    return info;
}

std::vector<RunId> RunsToRetry(const LibraryView &view, std::optional<QString> *problem)
{
    std::vector<RunId> runs;
    if (!view.Usable()) {
        *problem = view.Problem();
        return runs;
    }
    QSqlQuery query = view.Prepared({kToRetrySql, {}});
    // A read that breaks off midway still returns the ids read so far, so an empty problem, not a
    // filled list, shows success.
    while (query.next())
        runs.push_back(query.value(0).toLongLong());
    *problem = ReadProblem(query);
    return runs;
}

std::optional<FailedRun> FailedRunOf(const LibraryView &view, RunId run,
                                     std::optional<QString> *problem)
{
    if (!view.Usable()) {
        *problem = view.Problem();
        return std::nullopt;
    }
    const QVariantMap values{{QStringLiteral(":run"), qint64(run)}};
    QSqlQuery query = view.Prepared({kRunSql, values});
    *problem = ReadProblem(query);
    if (!query.next())
        return std::nullopt;
    FailedRun failed;
    failed.run = run;
    failed.started = QDateTime::fromMSecsSinceEpoch(query.value(0).toLongLong());
    failed.plan.seed = query.value(1).toByteArray().toStdString();
    failed.plan.depth = query.value(2).toInt();
    failed.plan.interval = query.value(3).toInt();
    failed.plan.lowIndexFilter = query.value(4).toBool();
    // A failure here still returns the run, perhaps with only part of its records; check the
    // problem before using the plan.
    query = view.Prepared({kFailedSql, values});
    while (query.next()) {
        ResultRecord record = FailedRecord(query);
        failed.plan.failed[IndexOf(record.engine)].push_back(std::move(record));
    }
    *problem = ReadProblem(query);
    return failed;
}
