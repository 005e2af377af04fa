#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>

#include "RunControl.h"

class TForm1;

// How the workers reach the window. Changes are carried over to the UI thread in the order the
// workers make them; once the window has begun to close (or is gone) none is carried out any more.
// Changes wait in one queue and are carried out in batches, at most about thirty a second, so that
// a fast run costs the window one repaint per batch rather than one per line. Settings and
// the stop request are read from a copy that the window refreshes on the UI thread the moment a
// control changes, so a read costs the worker no trip to the UI thread and still sees the value
// the control shows.
class WindowRunControl : public RunControl, public std::enable_shared_from_this<WindowRunControl>
{
public:
    struct Settings
    {
        std::string typedKeyword;
        std::string encodedKeyword;
        std::string depth = "1";
        std::string interval = "0";
        bool lowIndexFilter = true;
        bool stopRequested = true;
    };

    explicit WindowRunControl(TForm1 *form);

    // UI thread: the window's current settings and stop request.
    void Publish(Settings settings);

    void AddResultLine(Engine engine, const std::string &line,
                       std::optional<ResultRecord> record) override;
    void ScrollToLastLine(Engine engine) override;
    void BeginWorkerRun(Engine engine) override;
    void StepProgress(Engine engine) override;
    void FillProgress(Engine engine) override;
    bool StopRequested() override;
    void ReportRunError(Engine engine) override;
    void FinishRunIfLast(Engine engine) override;
    std::string ReadTypedKeyword() override;
    std::string ReadEncodedKeyword() override;
    std::string ReadDepth() override;
    std::string ReadInterval() override;
    bool ReadLowIndexFilter() override;

private:
    using Change = std::function<void(TForm1 &)>;
    // A queued step for the UI thread: a change, or what lets a waiting worker go on.
    using Step = std::function<void()>;

    enum class Pace
    {
        WithFrames,  // may wait for the next frame's batch
        AtOnce       // starts a batch now
    };

    // Queued behind the earlier changes; the worker goes on at once.
    void Post(Change change, Pace pace = Pace::WithFrames);
    // Carried out before the worker goes on: for changes that its next reads depend on.
    void Wait(Change change);
    // False when there is no application to carry the step out.
    bool Enqueue(Step step, Pace pace);
    // Has the UI thread make the call once it gets to it.
    void Request(void (WindowRunControl::*call)());
    // UI thread: carries out the next batch now, or once a frame has passed since the last one.
    void ScheduleBatch();
    // UI thread: carries out the next batch and asks for another at once if steps are left.
    void CarryOutBatch();
    void CarryOut(const Change &change);

    template <class Field>
    Field Read(Field Settings::*field) const;

    QPointer<TForm1> m_form;  // used on the UI thread only
    mutable std::mutex m_mutex;
    Settings m_settings;
    std::mutex m_queueMutex;
    std::vector<Step> m_queue;  // guarded by m_queueMutex; not empty while a batch is due
    QElapsedTimer m_sinceBatch; // UI thread only
};
