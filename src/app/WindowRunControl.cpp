#include "WindowRunControl.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "Unit1.h"

WindowRunControl::WindowRunControl(TForm1 *form)
    : m_form(form)
{
}

template <class Result, class Operation>
Result WindowRunControl::OnUiThread(Operation operation, Result whenClosed)
{
    Result result = whenClosed;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return result;
    QMetaObject::invokeMethod(
        app,
        [&] {
            if (m_form && !m_form->IsClosing())
                result = operation(*m_form);
        },
        Qt::BlockingQueuedConnection);
    return result;
}

template <class Operation>
void WindowRunControl::OnUiThread(Operation operation)
{
    OnUiThread(
        [&](TForm1 &form) {
            operation(form);
            return true;
        },
        false);
}

void WindowRunControl::AddResultLine(Engine engine, const std::string &line)
{
    OnUiThread([&](TForm1 &form) { form.AddResultLine(engine, line); });
}

void WindowRunControl::ScrollToLastLine(Engine engine)
{
    OnUiThread([&](TForm1 &form) { form.ScrollToLastLine(engine); });
}

void WindowRunControl::BeginWorkerRun(Engine engine)
{
    OnUiThread([&](TForm1 &form) { form.BeginWorkerRun(engine); });
}

void WindowRunControl::StepProgress(Engine engine)
{
    OnUiThread([&](TForm1 &form) { form.StepProgress(engine); });
}

void WindowRunControl::FillProgress(Engine engine)
{
    OnUiThread([&](TForm1 &form) { form.FillProgress(engine); });
}

bool WindowRunControl::StopRequested()
{
    return OnUiThread([](TForm1 &form) { return form.StopRequested(); }, true);
}

void WindowRunControl::ReportRunError(Engine engine)
{
    OnUiThread([&](TForm1 &form) { form.ReportRunError(engine); });
}

void WindowRunControl::FinishRunIfLast(Engine engine)
{
    OnUiThread([&](TForm1 &form) { form.FinishRunIfLast(engine); });
}

std::string WindowRunControl::ReadTypedKeyword()
{
    return OnUiThread([](TForm1 &form) { return form.ReadTypedKeyword(); }, std::string());
}

std::string WindowRunControl::ReadEncodedKeyword()
{
    return OnUiThread([](TForm1 &form) { return form.ReadEncodedKeyword(); }, std::string());
}

std::string WindowRunControl::ReadDepth()
{
    return OnUiThread([](TForm1 &form) { return form.ReadDepth(); }, std::string("1"));
}

std::string WindowRunControl::ReadInterval()
{
    return OnUiThread([](TForm1 &form) { return form.ReadInterval(); }, std::string("0"));
}

bool WindowRunControl::ReadLowIndexFilter()
{
    return OnUiThread([](TForm1 &form) { return form.ReadLowIndexFilter(); }, true);
}
