#include "BatchRun.h"

#include <QCoreApplication>
#include <QDir>

#include "batch/StopSignals.h"
#include "crawl/Engines.h"
#include "crawl/RunTexts.h"
#include "results/ResultCsv.h"
#include "results/ResultFile.h"
#include "web/TextOperations.h"

namespace {

constexpr std::chrono::milliseconds kSignalPoll{50};

}  // namespace

BatchRun::BatchRun(BatchOptions options, std::vector<Seed> seeds, Sites sites,
                   QTextStream &progress)
    : m_options(std::move(options))
    , m_seeds(std::move(seeds))
    , m_sites(std::move(sites))
    , m_progress(progress)
    , m_control(std::make_shared<QueuedRunControl>(this, this, [] { return true; }))
    , m_csv(QDir(m_options.outDir).filePath(QStringLiteral("results.csv")))
{
    m_settings.depth = std::to_string(m_options.depth);
    m_settings.interval = std::to_string(m_options.interval);
    m_settings.lowIndexFilter = m_options.lowIndexFilter;
    m_settings.stopRequested = false;
    connect(&m_signalWatch, &QTimer::timeout, this, &BatchRun::WatchStopSignals);
}

bool BatchRun::Begin()
{
    if (!m_csv.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_progress << "vornix: " << m_csv.fileName() << ": " << m_csv.errorString() << '\n';
        return false;
    }
    const std::string header = std::string(kUtf8Bom) + ResultCsvHeader({QStringLiteral("种子")});
    m_csv.write(header.data(), qint64(header.size()));
    CatchStopSignals();
    m_signalWatch.start(kSignalPoll);
    QTimer::singleShot(0, this, &BatchRun::StartNextSeed);
    return true;
}

QString BatchRun::SeedLabel(const Seed &seed) const
{
    return QStringLiteral("seed %1 of %2: %3").arg(seed.number).arg(m_seeds.size()).arg(seed.text);
}

void BatchRun::Fail(const QString &reason)
{
    m_progress << "vornix: " << reason << '\n';
    m_progress.flush();
    m_status = kBatchFailedStatus;
}

void BatchRun::StartNextSeed()
{
    if (m_stopping)
        return End(kBatchInterruptedStatus);
    while (m_next < m_seeds.size() && !m_seeds[m_next].gbk) {
        Fail(SeedLabel(m_seeds[m_next]) + QStringLiteral(": ") + kNotGbkText);
        ++m_next;
    }
    if (m_next == m_seeds.size())
        return End(m_status);
    m_seed = &m_seeds[m_next++];
    m_lines = {};
    m_ran = {};
    m_tally.Clear();
    m_seedTime.start();
    m_progress << SeedLabel(*m_seed) << ": started\n";
    m_progress.flush();

    m_settings.typedKeyword = *m_seed->gbk;
    m_settings.encodedKeyword = EncodeKeyword(*m_seed->gbk);
    m_control->Publish(m_settings);
    for (const Engine engine : m_options.engines)
        m_ran[IndexOf(engine)] = true;
    m_workers.Start(m_ran, m_control, m_sites);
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
    m_tally.Add(engine, record);
    const std::string row = ResultCsvRow(record, {m_seed->text});
    m_csv.write(row.data(), qint64(row.size()));
}

void BatchRun::ReportRunError(Engine engine, std::optional<FailureCause> cause)
{
    m_tally.SetFailed(engine, std::move(cause));
    m_lines[IndexOf(engine)].push_back(kErrorLine);
    m_status = kBatchFailedStatus;
}

void BatchRun::FinishRunIfLast(Engine)
{
    if (m_workers.FinishOne())
        FinishSeed();
}

void BatchRun::FinishSeed()
{
    const QDir out(m_options.outDir);
    for (const EngineEntry &entry : AllEngines()) {
        if (!m_ran[IndexOf(entry.engine)])
            continue;
        const QString name = QStringLiteral("%1_%2")
                                 .arg(m_seed->number, 3, 10, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(entry.resultFile));
        QString reason;
        if (!ReplaceFile(out.filePath(name), LinesFileBytes(m_lines[IndexOf(entry.engine)]),
                         reason))
            Fail(out.filePath(name) + QStringLiteral(": ") + reason);
    }
    if (!m_csv.flush() || m_csv.error() != QFileDevice::NoError)
        Fail(m_csv.fileName() + QStringLiteral(": ") + m_csv.errorString());
    int found = 0;
    QString perEngine;
    for (const EngineEntry &entry : AllEngines()) {
        if (!m_ran[IndexOf(entry.engine)])
            continue;
        const EngineTally &tally = m_tally.Of(entry.engine);
        found += tally.listed;
        perEngine += QStringLiteral("; ") + TallyCounts(entry.engine, tally);
        if (const QString notice = TallyNotice(entry.engine, tally); !notice.isEmpty())
            perEngine += QStringLiteral(", ") + notice;
    }
    m_progress << SeedLabel(*m_seed)
               << QStringLiteral(": %1 lines found, %2 s%3\n")
                      .arg(found)
                      .arg(double(m_seedTime.elapsed()) / 1000, 0, 'f', 1)
                      .arg(perEngine);
    m_progress.flush();
    QTimer::singleShot(0, this, &BatchRun::StartNextSeed);
}

void BatchRun::WatchStopSignals()
{
    if (m_stopping || !StopSignalled())
        return;
    m_stopping = true;
    m_settings.stopRequested = true;
    // Between two seeds the next start sees the request and ends the batch.
    m_control->Publish(m_settings);
}

void BatchRun::End(int status)
{
    m_status = status;
    m_signalWatch.stop();
    m_csv.close();
    QCoreApplication::exit(m_status);
}
