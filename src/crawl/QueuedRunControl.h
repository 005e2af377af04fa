#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>

#include "crawl/RunControl.h"
#include "crawl/RunSettings.h"

class QObject;

// How the workers reach whatever shows their run (the window, or a batch without one): changes
// are carried over to the thread of the application's event loop, in the order the workers make
// them, and carried out there on the target; once the target stops accepting them (or is gone)
// none is carried out any more. Changes wait in one queue and are carried out in batches of a
// bounded size. A batch starts no sooner than a frame (a thirtieth of a second) after the last
// one, unless a worker waits for it or its run ends, so that a fast run costs the window one
// repaint per batch rather than one per line; a backlog left after a batch is carried out batch
// after batch without that pause, each batch an event of its own, so it drains fast while painting
// and input still get their turn between batches. Settings and the stop request are read from a
// copy that the owner refreshes the moment one changes, so a read costs the worker no trip to the
// event loop's thread and still sees the current value.
class QueuedRunControl : public RunControl, public std::enable_shared_from_this<QueuedRunControl>
{
public:
    // `target` lives as long as `owner`; `accepting` is asked before every change.
    QueuedRunControl(QObject *owner, RunChanges *target, std::function<bool()> accepting);

    // The current settings and stop request, from the event loop's thread.
    void Publish(RunSettings settings);

    void AddResultLine(Engine engine, const std::string &line,
                       std::optional<ResultRecord> record) override;
    void ScrollToLastLine(Engine engine) override;
    void BeginWorkerRun(Engine engine) override;
    void StepProgress(Engine engine) override;
    void FillProgress(Engine engine) override;
    bool StopRequested() override;
    void AddRecord(Engine engine, ResultRecord record) override;
    void CountRequest(Engine engine) override;
    void NoteRefusal(Engine engine, FailureCause cause) override;
    void NotePageFailure(Engine engine, ResultRecord record) override;
    void ReportRunError(Engine engine, std::optional<FailureCause> cause) override;
    void FinishRunIfLast(Engine engine) override;
    std::string ReadTypedKeyword() override;
    std::string ReadEncodedKeyword() override;
    std::string ReadDepth() override;
    std::string ReadInterval() override;
    bool ReadLowIndexFilter() override;

private:
    using Change = std::function<void(RunChanges &)>;
    // A queued step for the event loop's thread: a change, or what lets a waiting worker go on.
    using Step = std::function<void()>;

    enum class Pace
    {
        WithFrames,  // may wait for the next frame's batch
        AtOnce  // starts a batch now
    };

    // Queued behind the earlier changes; the worker goes on at once.
    void Post(Change change, Pace pace = Pace::WithFrames);
    // Carried out before the worker goes on: for changes that its next reads depend on.
    void Wait(Change change);
    // False when there is no application to carry the step out.
    bool Enqueue(Step step, Pace pace);
    // Has the event loop's thread make the call once it gets to it.
    void Request(void (QueuedRunControl::*call)());
    // Event loop's thread: carries out the next batch now, or once a frame has passed since the
    // last one.
    void ScheduleBatch();
    // Event loop's thread: carries out the next batch and asks for another at once if steps are
    // left.
    void CarryOutBatch();
    void CarryOut(const Change &change);

    template <class Field>
    Field Read(Field RunSettings::*field) const;

    QPointer<QObject> m_owner;  // used on the event loop's thread only
    RunChanges *m_target;
    std::function<bool()> m_accepting;
    mutable std::mutex m_mutex;
    RunSettings m_settings;
    std::mutex m_queueMutex;
    std::vector<Step> m_queue;  // guarded by m_queueMutex; not empty while a batch is due
    QElapsedTimer m_sinceBatch;  // event loop's thread only
};
