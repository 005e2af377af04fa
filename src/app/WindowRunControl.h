#pragma once

#include <mutex>
#include <string>

#include <QPointer>

#include "RunControl.h"

class TForm1;

// How the workers reach the window. Changes are carried over to the UI thread in the order each
// worker makes them and carried out there one at a time; once the window has begun to close
// (or is gone) none is carried out any more. Settings and the stop request are read from a copy
// that the window refreshes on the UI thread the moment a control changes, so a read costs the
// worker no trip to the UI thread and still sees the value the control shows.
class WindowRunControl : public RunControl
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

    void AddResultLine(Engine engine, const std::string &line) override;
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
    // Queued behind the worker's earlier changes; the worker goes on at once.
    template <class Change>
    void Post(Change change);
    // Carried out before the worker goes on: for changes that its next reads depend on.
    template <class Change>
    void Wait(Change change);

    template <class Field>
    Field Read(Field Settings::*field) const;

    QPointer<TForm1> m_form;  // used on the UI thread only
    mutable std::mutex m_mutex;
    Settings m_settings;
};
