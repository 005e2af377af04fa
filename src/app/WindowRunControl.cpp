#include "WindowRunControl.h"

#include <algorithm>
#include <future>
#include <iterator>

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include "Unit1.h"

namespace {

// Few enough that one batch never holds the window up noticeably.
constexpr std::size_t kBatchSize = 128;
// Batches follow each other about thirty times a second at most: a list growing that often reads
// as smooth, and a fast run costs the window one repaint per frame rather than one per line.
constexpr std::chrono::milliseconds kFrame{33};

} // namespace

WindowRunControl::WindowRunControl(TForm1 *form)
    : m_form(form)
{
}

void WindowRunControl::Publish(Settings settings)
{
    std::lock_guard lock(m_mutex);
    m_settings = std::move(settings);
}

void WindowRunControl::Post(Change change, Pace pace)
{
    Enqueue([this, change = std::move(change)] { CarryOut(change); }, pace);
}

void WindowRunControl::Wait(Change change)
{
    std::promise<void> done;
    const bool queued = Enqueue(
        [&] {
            CarryOut(change);
            done.set_value();
        },
        Pace::AtOnce);
    if (queued)
        done.get_future().wait();
}

bool WindowRunControl::Enqueue(Step step, Pace pace)
{
    if (!QCoreApplication::instance())
        return false;
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(step));
        if (m_queue.size() > 1 && pace == Pace::WithFrames)
            return true;  // a batch is already due
    }
    // A batch started at once leaves fewer steps, or none, to one that is due later: harmless.
    Request(pace == Pace::AtOnce ? &WindowRunControl::CarryOutBatch
                                 : &WindowRunControl::ScheduleBatch);
    return true;
}

void WindowRunControl::Request(void (WindowRunControl::*call)())
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self = shared_from_this(), call] { (*self.*call)(); },
        Qt::QueuedConnection);
}

void WindowRunControl::ScheduleBatch()
{
    const auto since = m_sinceBatch.isValid() ? std::chrono::milliseconds(m_sinceBatch.elapsed())
                                              : kFrame;
    if (since >= kFrame) {
        CarryOutBatch();
        return;
    }
    QTimer::singleShot(kFrame - since, QCoreApplication::instance(),
                       [self = shared_from_this()] { self->CarryOutBatch(); });
}

void WindowRunControl::CarryOutBatch()
{
    m_sinceBatch.start();
    std::vector<Step> batch;
    bool more = false;
    {
        std::lock_guard lock(m_queueMutex);
        const std::size_t count = std::min(kBatchSize, m_queue.size());
        batch.assign(std::make_move_iterator(m_queue.begin()),
                     std::make_move_iterator(m_queue.begin() + std::ptrdiff_t(count)));
        m_queue.erase(m_queue.begin(), m_queue.begin() + std::ptrdiff_t(count));
        more = !m_queue.empty();
    }
    // Asked for before this batch runs, so events that arrive meanwhile (painting, input) still
    // get their turn between batches.
    if (more)
        Request(&WindowRunControl::CarryOutBatch);
    for (const Step &step : batch)
        step();
}

void WindowRunControl::CarryOut(const Change &change)
{
    if (m_form && !m_form->IsClosing())
        change(*m_form);
}

template <class Field>
Field WindowRunControl::Read(Field Settings::*field) const
{
    std::lock_guard lock(m_mutex);
    return m_settings.*field;
}

void WindowRunControl::AddResultLine(Engine engine, const std::string &line,
                                     std::optional<ResultRecord> record)
{
    Post([engine, line, record = std::move(record)](TForm1 &form) mutable {
        form.AddResultLine(engine, line, std::move(record));
    });
}

void WindowRunControl::ScrollToLastLine(Engine engine)
{
    Post([engine](TForm1 &form) { form.ScrollToLastLine(engine); });
}

void WindowRunControl::BeginWorkerRun(Engine engine)
{
    // Enables Stop: the worker's next stop check must see that.
    Wait([engine](TForm1 &form) { form.BeginWorkerRun(engine); });
}

void WindowRunControl::StepProgress(Engine engine)
{
    Post([engine](TForm1 &form) { form.StepProgress(engine); });
}

void WindowRunControl::FillProgress(Engine engine)
{
    Post([engine](TForm1 &form) { form.FillProgress(engine); });
}

bool WindowRunControl::StopRequested()
{
    return Read(&Settings::stopRequested);
}

void WindowRunControl::ReportRunError(Engine engine)
{
    Post([engine](TForm1 &form) { form.ReportRunError(engine); });
}

void WindowRunControl::FinishRunIfLast(Engine engine)
{
    // The end of a run shows at once, not a frame later.
    Post([engine](TForm1 &form) { form.FinishRunIfLast(engine); }, Pace::AtOnce);
}

std::string WindowRunControl::ReadTypedKeyword()
{
    return Read(&Settings::typedKeyword);
}

std::string WindowRunControl::ReadEncodedKeyword()
{
    return Read(&Settings::encodedKeyword);
}

std::string WindowRunControl::ReadDepth()
{
    return Read(&Settings::depth);
}

std::string WindowRunControl::ReadInterval()
{
    return Read(&Settings::interval);
}

bool WindowRunControl::ReadLowIndexFilter()
{
    return Read(&Settings::lowIndexFilter);
}
