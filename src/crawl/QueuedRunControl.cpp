#include "QueuedRunControl.h"

#include <algorithm>
#include <future>
#include <iterator>

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

namespace {

// Few enough that one batch never holds the window up noticeably.
constexpr std::size_t kBatchSize = 128;
// A change that finds no batch due waits until this long after the last batch: a list growing
// thirty times a second reads as smooth, and a fast run costs the window one repaint per frame
// rather than one per line. A backlog does not wait for it (see CarryOutBatch).
constexpr std::chrono::milliseconds kFrame{33};

}  // namespace

QueuedRunControl::QueuedRunControl(QObject *owner, RunChanges *target,
                                   std::function<bool()> accepting)
    : m_owner(owner)
    , m_target(target)
    , m_accepting(std::move(accepting))
{
}

void QueuedRunControl::Publish(RunSettings settings)
{
    std::lock_guard lock(m_mutex);
    m_settings = std::move(settings);
}

void QueuedRunControl::Post(Change change, Pace pace)
{
    Enqueue([this, change = std::move(change)] { CarryOut(change); }, pace);
}

void QueuedRunControl::Wait(Change change)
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

bool QueuedRunControl::Enqueue(Step step, Pace pace)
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
    Request(pace == Pace::AtOnce ? &QueuedRunControl::CarryOutBatch
                                 : &QueuedRunControl::ScheduleBatch);
    return true;
}

void QueuedRunControl::Request(void (QueuedRunControl::*call)())
{
    // Qt's event queue already orders the call's making here before its run on the event loop's
    // thread, but through locks that ThreadSanitizer cannot see in a Qt built without it. Making
    // the call under this lock, and taking it before reading the call there, shows that order.
    static std::mutex handOver;
    std::lock_guard lock(handOver);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = shared_from_this(), call] {
            handOver.lock();
            handOver.unlock();
            (*self.*call)();
        },
        Qt::QueuedConnection);
}

void QueuedRunControl::ScheduleBatch()
{
    const auto since =
        m_sinceBatch.isValid() ? std::chrono::milliseconds(m_sinceBatch.elapsed()) : kFrame;
    if (since >= kFrame) {
        CarryOutBatch();
        return;
    }
    QTimer::singleShot(kFrame - since, QCoreApplication::instance(),
                       [self = shared_from_this()] { self->CarryOutBatch(); });
}

void QueuedRunControl::CarryOutBatch()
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
        Request(&QueuedRunControl::CarryOutBatch);
    for (const Step &step : batch)
        step();
}

void QueuedRunControl::CarryOut(const Change &change)
{
    if (m_owner && m_accepting())
        change(*m_target);
}

template <class Field>
Field QueuedRunControl::Read(Field RunSettings::*field) const
{
    std::lock_guard lock(m_mutex);
    return m_settings.*field;
}

void QueuedRunControl::AddResultLine(Engine engine, const std::string &line,
                                     std::optional<ResultRecord> record)
{
    Post([engine, line, record = std::move(record)](RunChanges &target) mutable {
        target.AddResultLine(engine, line, std::move(record));
    });
}

void QueuedRunControl::ScrollToLastLine(Engine engine)
{
    Post([engine](RunChanges &target) { target.ScrollToLastLine(engine); });
}

void QueuedRunControl::BeginWorkerRun(Engine engine)
{
    // Enables Stop: the worker's next stop check must see that.
    Wait([engine](RunChanges &target) { target.BeginWorkerRun(engine); });
}

void QueuedRunControl::StepProgress(Engine engine)
{
    Post([engine](RunChanges &target) { target.StepProgress(engine); });
}

void QueuedRunControl::FillProgress(Engine engine)
{
    Post([engine](RunChanges &target) { target.FillProgress(engine); });
}

bool QueuedRunControl::StopRequested()
{
    return Read(&RunSettings::stopRequested);
}

void QueuedRunControl::AddRecord(Engine engine, ResultRecord record)
{
    Post([engine, record = std::move(record)](RunChanges &target) mutable {
        target.AddRecord(engine, std::move(record));
    });
}

void QueuedRunControl::CountRequest(Engine engine)
{
    Post([engine](RunChanges &target) { target.CountRequest(engine); });
}

void QueuedRunControl::NoteRefusal(Engine engine, FailureCause cause)
{
    Post([engine, cause = std::move(cause)](RunChanges &target) mutable {
        target.NoteRefusal(engine, std::move(cause));
    });
}

void QueuedRunControl::NotePageFailure(Engine engine, ResultRecord record)
{
    Post([engine, record = std::move(record)](RunChanges &target) mutable {
        target.NotePageFailure(engine, std::move(record));
    });
}

void QueuedRunControl::ReportRunError(Engine engine, std::optional<FailureCause> cause)
{
    Post([engine, cause = std::move(cause)](RunChanges &target) mutable {
        target.ReportRunError(engine, std::move(cause));
    });
}

void QueuedRunControl::FinishRunIfLast(Engine engine)
{
    // The end of a run shows at once, not a frame later.
    Post([engine](RunChanges &target) { target.FinishRunIfLast(engine); }, Pace::AtOnce);
}

std::string QueuedRunControl::ReadTypedKeyword()
{
    return Read(&RunSettings::typedKeyword);
}

std::string QueuedRunControl::ReadEncodedKeyword()
{
    return Read(&RunSettings::encodedKeyword);
}

std::string QueuedRunControl::ReadDepth()
{
    return Read(&RunSettings::depth);
}

std::string QueuedRunControl::ReadInterval()
{
    return Read(&RunSettings::interval);
}

bool QueuedRunControl::ReadLowIndexFilter()
{
    return Read(&RunSettings::lowIndexFilter);
}
