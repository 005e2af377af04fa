/*
 * Runs one engine's crawl or retry and turns each keyword's lookups, or the reason they failed,
 * into records handed to the RunControl. Execute frames the run and picks CrawlBody or RetryBody.
 * The page requests made here pass through Ask, which consults and updates the SiteRefusals shared
 * with the run's other worker, so a site that one worker gave up on is left alone by both. Within
 * a pass, `step` names the lookup in progress so that Skip can tell where an exception struck, and
 * `settled` keeps Skip from adding a second record.
 */
#include "CrawlWorker.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <thread>
#include <utility>

#include <QDateTime>

#include "crawl/GbkText.h"
#include "crawl/KeywordForms.h"
#include "crawl/RunTexts.h"
#include "crawl/TimeText.h"
#include "web/BrowserClient.h"
#include "web/CausedError.h"
#include "web/Metrics.h"
#include "web/NumberReading.h"
#include "web/SiteRequest.h"

namespace {

// Inclusive: with the filter ticked, 300 is dropped and 301 goes on.
constexpr std::int32_t kLowIndexLimit = 300;

std::string NowText()
{
    return TimeText(QDateTime::currentDateTime());
}

// A stand-in value that a refusal gave, not a page of the site asked.
bool Refused(const std::optional<FailureCause> &standIn)
{
    return standIn && IsBlocked(*standIn);
}

// A setting that does not read as a whole number; the cause names the setting, so that what it
// cost can say which one.
std::int32_t ReadSetting(const std::string &text, const char *setting)
{
    try {
        return ReadSettingNumber(text);
    } catch (const ConversionError &error) {
        // The message is kept but the cause is built anew, as this is the place that knows which
        // setting was read.
        throw ConversionError({FailureKind::BadSetting, 0, {}, setting}, error.what());
    }
}

}  // namespace

std::optional<FailureCause> CauseOf(std::exception_ptr failure)
{
    try {
        // Rethrowing is how the type behind the pointer is found; `failure` must not be null, so
        // callers pass the exception they are handling.
        std::rethrow_exception(failure);
    } catch (const CausedError &error) {
        FailureCause cause = error.Cause();
        // Kept, counted and stored as text, as the system's words are.
        if (cause.detailInGbk) {
            cause.detail = FromGbk(cause.detail).toStdString();
            // Cleared together with the conversion, or a later reader would decode UTF-8 text as
            // GBK again.
            cause.detailInGbk = false;
        }
        return cause;
    } catch (...) {
        return std::nullopt;
    }
}

CrawlWorker::CrawlWorker(Engine engine, std::shared_ptr<RunControl> control, Sites sites,
                         std::shared_ptr<SiteRefusals> refusals)
    : m_engine(engine)
    , m_control(std::move(control))
    , m_sites(std::move(sites))
    , m_refusals(std::move(refusals))
{
}

template <class Request, class Refusal>
auto CrawlWorker::Ask(SearchSite site, Request &&request, Refusal &&refusal) const
{
    // Checked outside the try below, so a request that was never made is not noted as an answer
    // from the site.
    if (!m_refusals->Asks(site)) {
        FailureCause cause(FailureKind::NotAsked);
        NameSite(cause, m_sites, site);
        throw CausedError(std::move(cause), "not asked: the site refused three times in a row");
    }
    // Counted before the request goes out, so one that fails counts as well.
    CountRequest();
    try {
        auto answer = OnSite(m_sites, site, std::forward<Request>(request));
        m_refusals->Note(site, refusal(answer));
        return answer;
    } catch (const CausedError &error) {
        // A page or a status is an answer, refused or not; silence and a broken connection say
        // nothing of whether the site still refuses.
        if (IsAnswer(error.Cause()))
            m_refusals->Note(site, IsBlocked(error.Cause()));
        // The caller still has to record the failure; noting it here only updates the site's
        // refusals.
        throw;
    }
}

void CrawlWorker::Execute()
{
    try {
        AddLine(WaitingLine());
        m_control->BeginWorkerRun(m_engine);
        AddLine(kStartTimePrefix + NowText());
        m_control->ScrollToLastLine(m_engine);
        // A stopped body skips both steps below: the bar stays where it was and no end time is
        // written.
        if ((m_retrying ? RetryBody() : CrawlBody()) == BodyEnd::Completed) {
            m_control->FillProgress(m_engine);
            AddLine(kEndTimePrefix + NowText());
        }
    } catch (...) {
        m_control->ReportRunError(m_engine, CauseOf(std::current_exception()));
    }
    m_control->ScrollToLastLine(m_engine);
    m_control->FinishRunIfLast(m_engine);
}

void CrawlWorker::Start(std::unique_ptr<CrawlWorker> worker)
{
    // The lambda owns the worker, and the worker's shared pointers keep the control and the
    // refusals alive for as long as the detached thread runs.
    std::thread([w = std::move(worker)] { w->Execute(); }).detach();
}

CrawlWorker::BodyEnd CrawlWorker::RetryBody()
{
    for (const ResultRecord &failed : m_retry) {
        if (StopCheck())
            return BodyEnd::Stopped;
        Retry(failed);
    }
    // Asked once more after the last record, so a stop requested during it does not end the run as
    // completed.
    return StopCheck() ? BodyEnd::Stopped : BodyEnd::Completed;
}

bool CrawlWorker::StopCheck()
{
    // Latched: once a stop was seen, the worker stays stopped whatever the control answers later.
    if (m_control->StopRequested())
        m_terminated = true;
    return m_terminated;
}

std::chrono::milliseconds IntervalWait(std::int32_t seconds)
{
    // Widened to 64 bits before multiplying: 2147484 seconds gives 2147484000 ms, which would
    // overflow 32 bits and is cut to 2147483647.
    return std::chrono::milliseconds(std::clamp<std::int64_t>(
        std::int64_t{seconds} * 1000, 0, std::numeric_limits<std::int32_t>::max()));
}

void CrawlWorker::WaitInterval(KeywordPass &pass, SearchSite next)
{
    pass.step = Lookup::Interval;
    // Read anew before each request, and even when the wait is then left out, so a bad setting
    // fails the pass either way.
    const auto wait = IntervalWait(ReadSetting(m_control->ReadInterval(), kIntervalSetting));
    if (wait.count() > 0 && m_refusals->Asks(next))
        std::this_thread::sleep_for(wait);
}

ResultRecord CrawlWorker::NewRecord(int level, const std::string &keyword,
                                    const Origin &origin) const
{
    ResultRecord record;
    record.engine = m_engine;
    record.level = level;
    record.keyword = keyword;
    record.query = QueryKeyword(keyword);
    record.origin = origin;
    return record;
}

CrawlWorker::KeywordPass CrawlWorker::RetryPass(const ResultRecord &failed) const
{
    KeywordPass pass{NewRecord(failed.level, failed.keyword, failed.origin)};
    if (failed.failedLookup == Lookup::PageCount && failed.indexMeasured) {
        // Shown on the line, but measured by the earlier run, which the library keeps.
        pass.record->indexValue = failed.indexValue;
        pass.indexKnown = true;
    }
    return pass;
}

void CrawlWorker::LookUpIndex(KeywordPass &pass)
{
    // Set before the request, so that an exception from it is recorded as a failed index lookup.
    pass.step = Lookup::Index;
    if (pass.indexKnown)
        return;
    IndexReading reading = Ask(
        SearchSite::BaiduIndex, [&] { return ReadBaiduIndex(m_sites, pass.record->query); },
        [](const IndexReading &answer) { return Refused(answer.cause); });
    pass.record->indexValue = reading.value;
    pass.record->indexMeasured = reading.measured;
    pass.record->cause = std::move(reading.cause);
}

// Keeps the index lookup's cause when this one merely found no data, and replaces it when this one
// was refused, even if the index was refused too.
void CrawlWorker::LookUpPageCount(KeywordPass &pass)
{
    pass.step = Lookup::PageCount;
    PageCountReading reading = Ask(
        SearchSite::BaiduSearch, [&] { return ReadBaiduPageCount(m_sites, pass.record->query); },
        [](const PageCountReading &answer) { return Refused(answer.cause); });
    pass.record->pageCount = reading.value;
    pass.record->pageCountMeasured = reading.measured;
    // One cause a record: a refusal outweighs a page without data.
    if (Refused(reading.cause) || (reading.cause && !pass.record->cause))
        pass.record->cause = std::move(reading.cause);
}

bool CrawlWorker::DroppedByFilter(std::int32_t indexValue) const
{
    return m_control->ReadLowIndexFilter() && indexValue <= kLowIndexLimit;
}

void CrawlWorker::Filter(KeywordPass &pass)
{
    pass.settled = true;
    // The stand-in of a refusal is no low value; that of an index page without today's row is
    // filtered as the value it stands for.
    const bool refused = Refused(pass.record->cause);
    pass.record->status = refused ? RecordStatus::Skipped : RecordStatus::Filtered;
    // Names the index lookup, so RetryPass will ask for the value afresh.
    if (refused)
        pass.record->failedLookup = Lookup::Index;
    pass.record->settledMs = QDateTime::currentMSecsSinceEpoch();
    m_control->AddRecord(m_engine, *pass.record);
}

// After false the pass is already settled and its record handed over; the caller must not list it.
bool CrawlWorker::LookUpUnlessFiltered(KeywordPass &pass)
{
    LookUpIndex(pass);
    if (DroppedByFilter(pass.record->indexValue)) {
        Filter(pass);
        return false;
    }
    LookUpPageCount(pass);
    return true;
}

std::int32_t CrawlWorker::ReadDepth(KeywordPass &pass)
{
    try {
        return ReadSetting(m_control->ReadDepth(), kDepthSetting);
    } catch (const ConversionError &error) {
        // Replaces any cause a lookup left. List hands the record over as it stands, so the depth
        // has to be read before listing for the cause to show.
        pass.record->cause = error.Cause();
        return 0;
    }
}

std::string CrawlWorker::FetchPage(SearchSite site, const std::string &pathAndQuery,
                                   std::string_view marker, const ResultRecord &of) const
{
    using Answer = std::pair<std::string, std::optional<FailureCause>>;
    Answer answer;
    try {
        answer = Ask(
            site,
            [&] {
                const std::string base = m_sites.BaseOf(site);
                const auto client = NewBrowserClient(base, m_sites.limits, m_sites.proxy);
                Answer fetched{client->Get(base + pathAndQuery), std::nullopt};
                // A missing marker alone is no refusal: Refusal decides, and when it gives no
                // cause the page is returned like any other.
                if (fetched.first.find(marker) == std::string::npos)
                    fetched.second = Refusal(*client, m_sites, site);
                return fetched;
            },
            [](const Answer &fetched) { return fetched.second.has_value(); });
    } catch (...) {
        NotePageFailure(of, CauseOf(std::current_exception()));
        throw;
    }
    if (answer.second) {
        // Copied here and moved on the next step; in the other order the failed page would be
        // recorded with a moved-from cause.
        NotePageFailure(of, answer.second);
        m_control->NoteRefusal(m_engine, *std::move(answer.second));
    }
    // A member of a local pair is not moved on return by itself; without this the whole page would
    // be copied.
    return std::move(answer.first);
}

// Starts from a new record instead of a copy of `of`, so numbers measured for the keyword do not
// appear on its failed page.
void CrawlWorker::NotePageFailure(const ResultRecord &of, std::optional<FailureCause> cause) const
{
    ResultRecord failed = NewRecord(of.level, of.keyword, of.origin);
    failed.query = of.query;
    failed.status = RecordStatus::Skipped;
    failed.cause = std::move(cause);
    failed.failedLookup = Lookup::Page;
    m_control->NotePageFailure(m_engine, std::move(failed));
}

void CrawlWorker::AddLine(const std::string &line) const
{
    m_control->AddResultLine(m_engine, line, std::nullopt);
}

void CrawlWorker::List(KeywordPass &pass, const std::string &line) const
{
    // Set before the record is handed over, so a later failure in the same pass, such as in the
    // descent, adds no skipped record for a listed keyword.
    pass.settled = true;
    pass.record->status = RecordStatus::Listed;
    pass.record->settledMs = QDateTime::currentMSecsSinceEpoch();
    m_control->AddResultLine(m_engine, line, *pass.record);
}

void CrawlWorker::Skip(KeywordPass &pass, std::exception_ptr failure) const
{
    if (!pass.record || pass.settled)
        return;
    pass.record->status = RecordStatus::Skipped;
    pass.record->cause = CauseOf(failure);
    // If the page count throws after a measured index value, this is PageCount with
    // `indexMeasured` true, the one case where RetryPass reuses the value.
    pass.record->failedLookup = pass.step;
    pass.record->settledMs = QDateTime::currentMSecsSinceEpoch();
    m_control->AddRecord(m_engine, *pass.record);
}

void CrawlWorker::CountRequest() const
{
    m_control->CountRequest(m_engine);
}

void CrawlWorker::StepProgress() const
{
    m_control->StepProgress(m_engine);
}

void CrawlWorker::ScrollToLastLine() const
{
    m_control->ScrollToLastLine(m_engine);
}
