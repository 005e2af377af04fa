#include "WindowRunControl.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "Unit1.h"

WindowRunControl::WindowRunControl(TForm1 *form)
    : m_form(form)
{
}

void WindowRunControl::Publish(Settings settings)
{
    std::lock_guard lock(m_mutex);
    m_settings = std::move(settings);
}

template <class Change>
void WindowRunControl::Post(Change change)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [form = m_form, change = std::move(change)] {
            if (form && !form->IsClosing())
                change(*form);
        },
        Qt::QueuedConnection);
}

template <class Change>
void WindowRunControl::Wait(Change change)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [&] {
            if (m_form && !m_form->IsClosing())
                change(*m_form);
        },
        Qt::BlockingQueuedConnection);
}

template <class Field>
Field WindowRunControl::Read(Field Settings::*field) const
{
    std::lock_guard lock(m_mutex);
    return m_settings.*field;
}

void WindowRunControl::AddResultLine(Engine engine, const std::string &line)
{
    Post([engine, line](TForm1 &form) { form.AddResultLine(engine, line); });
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
    Post([engine](TForm1 &form) { form.FinishRunIfLast(engine); });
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
