/*
 * Re-checks saved keywords from the command line and reports each on `out`, with problems and the
 * summary on `err`. Settings, the library and the selection are checked first, and each failure
 * there returns before the event loop starts. After that the run's signals drive everything:
 * Rechecked prints a line, Finished closes the writer and sets the exit status that exec()
 * returns. The handlers capture this function's locals by reference, which works because exec()
 * keeps the function active while they fire.
 */
#include "RefreshMode.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include "batch/BatchRun.h"
#include "batch/BatchTexts.h"
#include "batch/DurationText.h"
#include "batch/StopSignals.h"
#include "crawl/GbkText.h"
#include "crawl/TallyText.h"
#include "library/LibraryFile.h"
#include "library/LibraryPath.h"
#include "library/LibraryView.h"
#include "library/LibraryWriter.h"
#include "library/RefreshRun.h"
#include "results/ResultCsv.h"
#include "web/Sites.h"

namespace {

constexpr int kUnusableStatus = 2;
// The LL suffix makes the product with a day count 64-bit; in 32-bit int, 25 days of milliseconds
// would already overflow.
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

void Say(QTextStream &out, const QString &line)
{
    out << line << '\n';
    out.flush();
}

// The record's values as the lists show them, or why it has none.
QString Answer(const ResultRecord &record)
{
    if (record.status == RecordStatus::Skipped)
        return StatusText(record);
    // The page count is optional, so it is dereferenced only when it was measured and holds a
    // value.
    return kRefreshValuesText.arg(
        record.indexMeasured ? QString::number(record.indexValue) : kNotMeasuredText,
        record.pageCountMeasured && record.pageCount ? QString::number(*record.pageCount)
                                                     : kNotMeasuredText);
}

// The order is the precedence: one refusal and three failures give 3, and a stopped run with a
// failure gives 1, not 130.
int StatusOf(const RefreshProgress &progress, RunOutcome outcome)
{
    if (progress.refused > 0 || outcome == RunOutcome::Refused)
        return kBatchBlockedStatus;
    if (progress.failed > 0 || outcome == RunOutcome::Error)
        return kBatchFailedStatus;
    return outcome == RunOutcome::Stopped ? kBatchInterruptedStatus : 0;
}

}  // namespace

int RunRefreshBatch(const RefreshOptions &options, QTextStream &out, QTextStream &err)
{
    const QString path = options.library.isEmpty() ? LibraryPath() : options.library;
    Sites sites;
    try {
        sites = SitesFromEnvironment();
    } catch (const SiteConfigError &error) {
        Say(err, QStringLiteral("vornix: ") + QString::fromUtf8(error.what()));
        return kUnusableStatus;
    }
    if (const auto refusal = UnusableLibrary(path)) {
        Say(err, QStringLiteral("vornix: ") + *refusal);
        return kUnusableStatus;
    }
    // Filled inside the block below, so that the view is destroyed before the writer is made for
    // the same path.
    std::vector<SavedKeyword> keywords;
    {
        const LibraryView view(path);
        if (!view.Usable()) {
            Say(err, QStringLiteral("vornix: ") + view.Problem().value_or(QString()));
            return kUnusableStatus;
        }
        KeywordFilter filter;
        filter.words = options.filter;
        filter.showUnlisted = true;
        std::optional<qint64> before;
        if (options.olderThanDays)
            before = QDateTime::currentMSecsSinceEpoch() - *options.olderThanDays * kDayMs;
        std::optional<QString> problem;
        keywords = view.SavedKeywords(
            RefreshSelect(view.Dialect(), filter, before,
                          options.limit ? std::optional<qint64>(*options.limit) : std::nullopt),
            &problem);
        // Checked before the empty case, or a failed query would pass for "no keywords" and end
        // with status 0.
        if (problem) {
            Say(err, QStringLiteral("vornix: ") + *problem);
            return kUnusableStatus;
        }
    }
    if (keywords.empty()) {
        if (!options.quiet)
            Say(err, kNoKeywordsToRefreshText);
        return 0;
    }

    LibraryWriter writer(path);
    // What becomes of the values (kept in the local file, for one) is said before the first
    // lookup: the library is opened first, within its connection's time limit.
    writer.Flush();
    const std::optional<QString> saidFirst = writer.Problem();
    if (saidFirst)
        Say(err, QStringLiteral("vornix: ") + *saidFirst);
    RefreshRun run(&writer, sites, RunMode::Batch);
    // Taken now because Start is given the list by move, while the lines printed later still need
    // the count.
    const QString total = QString::number(keywords.size());
    int number = 0;
    QObject::connect(&run, &RefreshRun::Rechecked, [&](const ResultRecord &record) {
        Say(out,
            kRefreshKeywordText.arg(QString::number(++number), total, FromGbk(record.keyword),
                                    Answer(record)));
    });
    QElapsedTimer time;
    time.start();
    QObject::connect(&run, &RefreshRun::Finished, [&](RunOutcome outcome) {
        const RefreshProgress &progress = run.Progress();
        QString summary = kRefreshSummaryText.arg(
            QString::number(progress.done), DurationText(time.elapsed()),
            QString::number(progress.measured), QString::number(progress.failed),
            QString::number(progress.refused));
        if (const QString notice = TallyNotice(Engine::Baidu, run.Tally().Of(Engine::Baidu));
            !notice.isEmpty())
            summary += QStringLiteral(", ") + notice;
        // Close comes before the library's state and problem are read, so that both cover the last
        // values written. ReachedLibrary is asked only if Close succeeded.
        const bool reached = writer.Close(LibraryWriter::Clock::time_point::max(), StopSignalled) &&
            writer.ReachedLibrary();
        if (const auto problem = writer.Problem(); problem && !saidFirst)
            Say(err, QStringLiteral("vornix: ") + *problem);
        if (!reached)
            summary += kNotInLibraryText;
        // An otherwise successful run whose values missed the library ends with 4 instead of 0, so
        // its summary is printed even under --quiet.
        const int status = WithLibraryStatus(StatusOf(progress, outcome), reached);
        if (!options.quiet || status != 0)
            Say(err, summary);
        QCoreApplication::exit(status);
    });
    CatchStopSignals();
    QTimer signalWatch;
    // Polls for a stop signal every 50 ms. It only asks the run to stop; the loop ends through the
    // Finished handler, so the writer is still closed. The timer keeps ticking, so Stop can be
    // called repeatedly.
    QObject::connect(&signalWatch, &QTimer::timeout, [&] {
        if (StopSignalled())
            run.Stop();
    });
    signalWatch.start(50);
    run.Start(std::move(keywords), std::to_string(options.interval));
    return QCoreApplication::exec();
}
