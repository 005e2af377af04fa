#include "BatchRun.h"

#include <algorithm>
#include <climits>
#include <utility>

#include <QCoreApplication>
#include <QDir>

#include "batch/BatchFolder.h"
#include "batch/BatchTexts.h"
#include "batch/DurationText.h"
#include "batch/StopSignals.h"
#include "crawl/Engines.h"
#include "crawl/RunTexts.h"
#include "crawl/TallyText.h"
#include "library/LibraryPath.h"
#include "library/LibraryWriter.h"
#include "results/ResultCsv.h"
#include "results/ResultFile.h"
#include "web/TextOperations.h"

namespace {

constexpr std::chrono::milliseconds kSignalPoll{50};
constexpr std::chrono::milliseconds kProgressEvery{200};
constexpr int kBlockedSeedsToStop = 3;
constexpr int kMostPauseDoublings = 16;

QString EngineCounts(const EngineEntry &entry, const EngineTally &tally)
{
    return kEngineCountsText.arg(QString::fromLatin1(entry.key), QString::number(tally.listed),
                                 QString::number(tally.filtered), QString::number(tally.skipped),
                                 QString::number(tally.requests));
}

}  // namespace

int WithLibraryStatus(int status, bool reached)
{
    if (!reached && status == 0)
        return kBatchNotInLibraryStatus;
    return status;
}

BatchRun::BatchRun(BatchOptions options, std::vector<Seed> seeds, Sites sites,
                   std::unique_ptr<AppendSink> csv, const QString &csvPath, QTextStream &progress,
                   std::vector<FailedRun> retries)
    : m_options(std::move(options))
    , m_seeds(std::move(seeds))
    , m_retries(std::move(retries))
    , m_sites(std::move(sites))
    , m_progress(progress)
    , m_progressLine(progress, !m_options.quiet)
    , m_control(std::make_shared<QueuedRunControl>(this, this, [] { return true; }))
    , m_next(std::size_t(m_options.from.value_or(1) - 1))
{
    m_settings.depth = std::to_string(m_options.depth);
    m_settings.interval = std::to_string(m_options.interval);
    m_settings.lowIndexFilter = m_options.lowIndexFilter;
    m_settings.stopRequested = false;
    connect(&m_signalWatch, &QTimer::timeout, this, &BatchRun::WatchStopSignals);
    m_progressTick.setInterval(kProgressEvery);
    connect(&m_progressTick, &QTimer::timeout, this, &BatchRun::ShowProgress);
    if (m_options.keepInLibrary) {
        m_library = std::make_unique<LibraryWriter>(
            m_options.library.isEmpty() ? LibraryPath() : m_options.library);
        m_book = RunBook(m_library.get());
        connect(m_library.get(), &LibraryWriter::ProblemFound, this, &BatchRun::SayLibraryProblem);
    }
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &BatchRun::WaitOutPause);
    m_writer = std::make_unique<SeedWriter>(
        std::move(csv), csvPath, [this](int seed, const QString &failure) {
            QMetaObject::invokeMethod(
                this, [this, seed, failure] { SeedWritten(seed, failure); }, Qt::QueuedConnection);
        });
}

BatchRun::~BatchRun() = default;

void BatchRun::Begin()
{
    // What becomes of the runs (kept in the local file, for one) is said before the first seed
    // starts: the library is opened first, within its connection's time limit, while a stop
    // signal still ends the program at once, with nothing to keep yet.
    if (m_library)
        m_library->Flush();
    CatchStopSignals();
    m_signalWatch.start(kSignalPoll);
    QTimer::singleShot(0, this, &BatchRun::StartNextSeed);
}

QString BatchRun::SeedLabel(const Seed &seed) const
{
    return kSeedLabelText.arg(QString::number(seed.number), QString::number(m_seeds.size()),
                              seed.text);
}

void BatchRun::Say(const QString &line)
{
    m_progressLine.Clear();
    m_progress << line << '\n';
    m_progress.flush();
}

void BatchRun::Tell(const QString &line)
{
    if (!m_options.quiet)
        Say(line);
}

void BatchRun::ShowProgress()
{
    QStringList engines;
    int requests = 0;
    for (const EngineEntry &entry : AllEngines()) {
        if (!m_ran[IndexOf(entry.engine)])
            continue;
        const EngineTally &tally = m_book.Tally().Of(entry.engine);
        requests += tally.requests;
        engines << kProgressEngineText.arg(QString::fromLatin1(entry.key),
                                           QString::number(tally.listed),
                                           QString::number(tally.skipped));
    }
    m_progressLine.Show(
        kProgressText.arg(QString::number(m_seed->number), QString::number(m_seeds.size()),
                          DurationText(m_seedTime.elapsed()), QString::number(requests),
                          engines.join(QStringLiteral("; "))));
}

QString BatchRun::ResumeHint(int from) const
{
    // A retry takes no --from: run again, it retries what it did not.
    return m_retries.empty() ? kResumeText.arg(QString::number(from)) : kRetryAgainText;
}

QString BatchRun::StopLine() const
{
    // Seeds blocked in a row just before the stop did not get what they would have.
    std::optional<int> from = m_stoppedSeed;
    if (m_blockedInRow > 0)
        from = m_firstBlocked;
    else if (!from && m_next < m_seeds.size())
        from = m_seeds[m_next].number;
    return QStringLiteral("vornix: ") +
        (from ? kBatchStoppedText.arg(ResumeHint(*from)) : kStoppedAfterAllText);
}

void BatchRun::Fail(const QString &reason)
{
    Say(QStringLiteral("vornix: ") + reason);
    m_failed = true;
}

void BatchRun::StartNextSeed()
{
    if (m_stopping)
        return End(kBatchInterruptedStatus, StopLine());
    if (m_options.limit && m_seedsRun == *m_options.limit && m_next < m_seeds.size()) {
        return End(0,
                   m_options.quiet ? QString()
                                   : QStringLiteral("vornix: ") +
                           kLimitReachedText.arg(QString::number(*m_options.limit),
                                                 ResumeHint(m_seeds[m_next].number)));
    }
    while (m_next < m_seeds.size() && !m_seeds[m_next].gbk) {
        Fail(SeedLabel(m_seeds[m_next]) + QStringLiteral(": ") + kSeedNotGbkText);
        ++m_next;
    }
    if (m_next == m_seeds.size())
        return End(0);
    m_seed = &m_seeds[m_next++];
    ++m_seedsRun;
    m_lines = {};
    m_csvRows.clear();
    m_ran = {};
    m_seedTime.start();
    Tell(SeedLabel(*m_seed) + QStringLiteral(": started"));

    const FailedRun *retry = m_retries.empty() ? nullptr : &m_retries[m_next - 1];
    RunInfo run;
    if (retry) {
        m_settings = retry->plan.Settings();
        run = retry->RetryInfo(RunMode::Batch);
        if (m_options.intervalGiven) {
            m_settings.interval = std::to_string(m_options.interval);
            run.interval = m_options.interval;
        }
    } else {
        m_settings.typedKeyword = *m_seed->gbk;
        m_settings.encodedKeyword = EncodeKeyword(*m_seed->gbk);
        run.seed = *m_seed->gbk;
        run.engines = m_options.engines;
        run.depth = m_options.depth;
        run.interval = m_options.interval;
        run.lowIndexFilter = m_options.lowIndexFilter;
        run.mode = RunMode::Batch;
    }
    m_control->Publish(m_settings);
    m_book.Begin(run);
    for (const Engine engine : run.engines)
        m_ran[IndexOf(engine)] = true;
    m_workers.Start(m_ran, m_control, m_sites, m_options.keepAsking,
                    retry ? &retry->plan : nullptr);
    if (m_progressLine.Shown()) {
        ShowProgress();
        m_progressTick.start();
    }
}

void BatchRun::AddResultLine(Engine engine, const std::string &line,
                             std::optional<ResultRecord> record)
{
    m_lines[IndexOf(engine)].push_back(line);
    if (record)
        AddRecord(engine, *std::move(record));
}

void BatchRun::AddRecord(Engine engine, ResultRecord record)
{
    m_book.Add(engine, record);
    m_csvRows += ResultCsvRow(record, {m_seed->text});
}

void BatchRun::ReportRunError(Engine engine, std::optional<FailureCause> cause)
{
    m_book.Fail(engine, std::move(cause));
    m_lines[IndexOf(engine)].push_back(kErrorLine);
    m_failed = true;
}

void BatchRun::NoteRefusal(Engine engine, FailureCause cause)
{
    m_book.NoteRefusal(engine, cause);
}

void BatchRun::NotePageFailure(Engine engine, ResultRecord record)
{
    m_book.NotePageFailure(engine, record);
}

void BatchRun::FinishRunIfLast(Engine)
{
    if (m_workers.FinishOne())
        FinishSeed();
}

void BatchRun::FinishSeed()
{
    m_progressTick.stop();
    m_progressLine.Clear();
    const QDir out(m_options.outDir);
    SeedOutput output{m_seed->number, {}, std::move(m_csvRows)};
    int found = 0;
    QString perEngine;
    bool blocked = false;
    bool noticed = false;
    for (const EngineEntry &entry : AllEngines()) {
        if (!m_ran[IndexOf(entry.engine)])
            continue;
        output.files.push_back({out.filePath(SeedListName(m_seed->number, entry)),
                                LinesFileBytes(m_lines[IndexOf(entry.engine)])});
        const EngineTally &tally = m_book.Tally().Of(entry.engine);
        blocked = blocked || tally.block.has_value();
        found += tally.listed;
        perEngine += QStringLiteral("; ") + EngineCounts(entry, tally);
        if (const QString notice = TallyNotice(entry.engine, tally); !notice.isEmpty()) {
            perEngine += QStringLiteral(", ") + notice;
            noticed = true;
        }
    }
    m_book.End(m_stopping);
    if (m_stopping)
        m_stoppedSeed = m_seed->number;
    // A retry in which something failed again leaves its run for the next retry.
    if (!m_retries.empty() && m_book.HasFailures())
        m_failed = true;
    const QString &end = m_stopping ? kSeedStoppedEndText : kSeedEndText;
    // Quiet leaves out the lines of seeds that went well, not those of the others.
    m_unwrittenLines[m_seed->number] = {
        SeedLabel(*m_seed) + QStringLiteral(": ") +
            end.arg(QString::number(found), DurationText(m_seedTime.elapsed()), perEngine),
        m_stopping || blocked || noticed};
    m_writer->Write(std::move(output));

    if (!blocked) {
        m_blockedInRow = 0;
        QTimer::singleShot(0, this, &BatchRun::StartNextSeed);
        return;
    }
    if (m_blockedInRow++ == 0)
        m_firstBlocked = m_seed->number;
    // What comes next is said after this seed's own line.
    m_goOnAfter = m_seed->number;
}

void BatchRun::SeedWritten(int seed, const QString &failure)
{
    auto [line, noteworthy] = m_unwrittenLines.extract(seed).mapped();
    if (!failure.isEmpty()) {
        line += kNotWrittenText.arg(failure);
        m_failed = true;
        noteworthy = true;
    }
    if (noteworthy)
        Say(line);
    else
        Tell(line);
    if (m_endStatus)
        return ExitOnceWritten();
    if (seed == m_goOnAfter) {
        m_goOnAfter = 0;
        AfterBlockedSeed();
    }
}

void BatchRun::AfterBlockedSeed()
{
    if (m_stopping)
        return End(kBatchInterruptedStatus, StopLine());
    if (m_blockedInRow == kBlockedSeedsToStop) {
        return End(kBatchBlockedStatus,
                   QStringLiteral("vornix: ") +
                       kBlockedStopText.arg(QString::number(m_firstBlocked),
                                            QString::number(m_seed->number),
                                            ResumeHint(m_firstBlocked)));
    }
    const qint64 seconds = qint64(m_options.blockPause)
        << std::min(m_blockedInRow - 1, kMostPauseDoublings);
    if (seconds == 0 || m_next == m_seeds.size())
        return StartNextSeed();
    Say(QStringLiteral("vornix: ") +
        kPauseText.arg(QString::number(m_seed->number), QString::number(seconds)));
    m_pauseEnd = QDeadlineTimer(seconds * 1000);
    WaitOutPause();
}

void BatchRun::WaitOutPause()
{
    // A timer's interval is an int of milliseconds, short of the longest pause.
    if (m_pauseEnd.hasExpired())
        return StartNextSeed();
    m_pause.start(int(std::min<qint64>(m_pauseEnd.remainingTime(), INT_MAX)));
}

void BatchRun::WatchStopSignals()
{
    if (m_stopping || !StopSignalled())
        return;
    m_stopping = true;
    if (m_pause.isActive()) {
        m_pause.stop();
        return End(kBatchInterruptedStatus, StopLine());
    }
    m_settings.stopRequested = true;
    // Between two seeds the next start sees the request and ends the batch.
    m_control->Publish(m_settings);
}

void BatchRun::End(int status, const QString &lastLine)
{
    m_endStatus = status;
    m_endLine = lastLine;
    m_signalWatch.stop();
    m_progressTick.stop();
    ExitOnceWritten();
}

void BatchRun::SayLibraryProblem(const QString &problem)
{
    if (std::exchange(m_libraryProblemSaid, true))
        return;
    Say(QStringLiteral("vornix: ") + problem);
}

void BatchRun::ExitOnceWritten()
{
    if (!m_unwrittenLines.empty())
        return;
    bool reached = true;
    if (m_library) {
        // The runs are kept whole before the program ends, unless a stop signal asks to end
        // within a second; a library that failed only says so.
        reached = m_library->Close(LibraryWriter::Clock::time_point::max(), StopSignalled) &&
            m_library->ReachedLibrary();
        if (const auto problem = m_library->Problem())
            SayLibraryProblem(*problem);
    }
    if (!m_endLine.isEmpty())
        Say(m_endLine);
    QCoreApplication::exit(WithLibraryStatus(*m_endStatus != 0 ? *m_endStatus
                                                 : m_failed    ? kBatchFailedStatus
                                                               : 0,
                                             reached));
}
