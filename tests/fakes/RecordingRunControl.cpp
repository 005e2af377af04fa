#include "RecordingRunControl.h"

#include "crawl/Engines.h"

namespace {

int Slot(Engine engine)
{
    return int(engine);
}

}  // namespace

void RecordingRunControl::Record(std::string event)
{
    m_events.push_back(std::move(event));
}

void RecordingRunControl::AddResultLine(Engine engine, const std::string &line,
                                        std::optional<ResultRecord> record)
{
    std::lock_guard lock(m_mutex);
    m_lines[Slot(engine)].push_back(line);
    m_records[Slot(engine)].push_back(std::move(record));
    Record("line");
}

void RecordingRunControl::ScrollToLastLine(Engine)
{
    std::lock_guard lock(m_mutex);
    Record("scroll");
}

void RecordingRunControl::BeginWorkerRun(Engine engine)
{
    std::lock_guard lock(m_mutex);
    m_bars[Slot(engine)] = Bar{EntryOf(engine).barMaximum, 0, 0};
    Record("begin");
}

void RecordingRunControl::StepProgress(Engine engine)
{
    std::lock_guard lock(m_mutex);
    Bar &bar = m_bars[Slot(engine)];
    ++bar.steps;
    if (bar.position < bar.maximum)
        ++bar.position;
    Record("step");
}

void RecordingRunControl::FillProgress(Engine engine)
{
    std::lock_guard lock(m_mutex);
    m_bars[Slot(engine)].position = m_bars[Slot(engine)].maximum;
    Record("fill");
}

bool RecordingRunControl::StopRequested()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> all = m_lines[0];
    all.insert(all.end(), m_lines[1].begin(), m_lines[1].end());
    return stopWhen && stopWhen(all);
}

void RecordingRunControl::ReportRunError(Engine engine)
{
    std::lock_guard lock(m_mutex);
    m_bars[Slot(engine)].position = m_bars[Slot(engine)].maximum;
    Record("error");
}

void RecordingRunControl::FinishRunIfLast(Engine)
{
    std::lock_guard lock(m_mutex);
    Record("finish");
}

std::string RecordingRunControl::ReadTypedKeyword()
{
    std::lock_guard lock(m_mutex);
    return typedKeyword;
}

std::string RecordingRunControl::ReadEncodedKeyword()
{
    std::lock_guard lock(m_mutex);
    return encodedKeyword;
}

std::string RecordingRunControl::ReadDepth()
{
    std::lock_guard lock(m_mutex);
    return depth;
}

std::string RecordingRunControl::ReadInterval()
{
    std::lock_guard lock(m_mutex);
    return interval;
}

bool RecordingRunControl::ReadLowIndexFilter()
{
    std::lock_guard lock(m_mutex);
    return lowIndexFilter;
}

std::vector<std::string> RecordingRunControl::Lines(Engine engine) const
{
    std::lock_guard lock(m_mutex);
    return m_lines[Slot(engine)];
}

std::vector<std::optional<ResultRecord>> RecordingRunControl::Records(Engine engine) const
{
    std::lock_guard lock(m_mutex);
    return m_records[Slot(engine)];
}

std::vector<std::string> RecordingRunControl::Events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

RecordingRunControl::Bar RecordingRunControl::Progress(Engine engine) const
{
    std::lock_guard lock(m_mutex);
    return m_bars[Slot(engine)];
}
