/*
 * Queues each finished seed for a thread that replaces its lists, appends its CSV rows and reports
 * the outcome through the callback before turning to the next seed.
 */
#include "SeedWriter.h"

#include <QStringList>

#include "batch/BatchTexts.h"

SeedWriter::SeedWriter(std::unique_ptr<AppendSink> csv, QString csvPath, Done done)
    : m_csv(std::move(csv))
    , m_csvPath(std::move(csvPath))
    , m_done(std::move(done))
    , m_queue([this](std::vector<SeedOutput> &outputs) {
        for (const SeedOutput &output : outputs)
            m_done(output.seed, WriteOut(output));
    })
{
}

void SeedWriter::Write(SeedOutput output)
{
    m_queue.Push(std::move(output));
}

QString SeedWriter::WriteOut(const SeedOutput &output)
{
    QStringList failures;
    QString failedPath;
    QString reason;
    if (!ReplaceFiles(output.files, failedPath, reason))
        failures.append(kFileFailureText.arg(failedPath, reason));
    // Tried even when the lists failed, so one seed can report both failures, joined by "; ".
    if (!AppendWhole(*m_csv, output.csvRows, reason))
        failures.append(kFileFailureText.arg(m_csvPath, reason));
    return failures.join(QStringLiteral("; "));
}
