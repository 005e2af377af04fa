#include "SeedWriter.h"

#include <QStringList>

#include "batch/BatchTexts.h"

SeedWriter::SeedWriter(std::unique_ptr<AppendSink> csv, QString csvPath, Done done)
    : m_csv(std::move(csv))
    , m_csvPath(std::move(csvPath))
    , m_done(std::move(done))
    , m_thread([this] { Run(); })
{
}

SeedWriter::~SeedWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SeedWriter::Write(SeedOutput output)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(output));
    }
    m_wake.notify_one();
}

void SeedWriter::Run()
{
    for (;;) {
        SeedOutput output;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_closing || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            output = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_done(output.seed, WriteOut(output));
    }
}

QString SeedWriter::WriteOut(const SeedOutput &output)
{
    QStringList failures;
    QString failedPath;
    QString reason;
    if (!ReplaceFiles(output.files, failedPath, reason))
        failures.append(kFileFailureText.arg(failedPath, reason));
    if (!AppendWhole(*m_csv, output.csvRows, reason))
        failures.append(kFileFailureText.arg(m_csvPath, reason));
    return failures.join(QStringLiteral("; "));
}
