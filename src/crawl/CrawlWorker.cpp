#include "CrawlWorker.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <thread>

#include "crawl/RunTexts.h"
#include "crawl/TimeText.h"
#include "web/BrowserClient.h"
#include "web/NumberReading.h"

namespace {

std::string NowText()
{
    return TimeText(QDateTime::currentDateTime());
}

}  // namespace

CrawlWorker::CrawlWorker(Engine engine, std::shared_ptr<RunControl> control, Sites sites)
    : m_engine(engine)
    , m_control(std::move(control))
    , m_sites(std::move(sites))
{
}

void CrawlWorker::Execute()
{
    try {
        AddLine(WaitingLine());
        m_control->BeginWorkerRun(m_engine);
        AddLine(kStartTimePrefix + NowText());
        m_control->ScrollToLastLine(m_engine);
        if (CrawlBody() == BodyEnd::Completed) {
            m_control->FillProgress(m_engine);
            AddLine(kEndTimePrefix + NowText());
        }
    } catch (...) {
        m_control->ReportRunError(m_engine);
    }
    m_control->ScrollToLastLine(m_engine);
    m_control->FinishRunIfLast(m_engine);
}

void CrawlWorker::Start(std::unique_ptr<CrawlWorker> worker)
{
    std::thread([w = std::move(worker)] { w->Execute(); }).detach();
}

bool CrawlWorker::StopCheck()
{
    if (m_control->StopRequested())
        m_terminated = true;
    return m_terminated;
}

std::chrono::milliseconds IntervalWait(std::int32_t seconds)
{
    return std::chrono::milliseconds(std::clamp<std::int64_t>(
        std::int64_t{seconds} * 1000, 0, std::numeric_limits<std::int32_t>::max()));
}

void CrawlWorker::WaitInterval()
{
    const auto wait = IntervalWait(ReadSettingNumber(m_control->ReadInterval()));
    if (wait.count() > 0)
        std::this_thread::sleep_for(wait);
}

bool CrawlWorker::DroppedByFilter(std::int32_t indexValue) const
{
    constexpr std::int32_t kLowIndexLimit = 300;
    return m_control->ReadLowIndexFilter() && indexValue <= kLowIndexLimit;
}

std::string CrawlWorker::FetchPage(const std::string &base, const std::string &pathAndQuery) const
{
    const auto client = NewBrowserClient(base, m_sites.limits);
    return client->Get(base + pathAndQuery);
}

void CrawlWorker::AddLine(const std::string &line) const
{
    m_control->AddResultLine(m_engine, line, std::nullopt);
}

void CrawlWorker::AddLine(const std::string &line, ResultRecord record) const
{
    record.engine = m_engine;
    m_control->AddResultLine(m_engine, line, std::move(record));
}

void CrawlWorker::StepProgress() const
{
    m_control->StepProgress(m_engine);
}

void CrawlWorker::ScrollToLastLine() const
{
    m_control->ScrollToLastLine(m_engine);
}
