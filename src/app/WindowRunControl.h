#pragma once

#include <QPointer>

#include "RunControl.h"

class TForm1;

// Carries each worker operation over to the UI thread and waits for it there. Once the window
// has begun to close (or is gone) nothing is carried out any more: reads give neutral values
// and a stop is reported as requested, so that late workers wind down without touching it.
class WindowRunControl : public RunControl
{
public:
    explicit WindowRunControl(TForm1 *form);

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
    template <class Result, class Operation>
    Result OnUiThread(Operation operation, Result whenClosed);
    template <class Operation>
    void OnUiThread(Operation operation);

    QPointer<TForm1> m_form;  // read on the UI thread only
};
