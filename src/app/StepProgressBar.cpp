#include "StepProgressBar.h"

StepProgressBar::StepProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
}

void StepProgressBar::StepIt()
{
    SetValueLater(qMin(value() + m_step, maximum()));
}

void StepProgressBar::Fill()
{
    SetValueLater(maximum());
}

void StepProgressBar::SetValueLater(int value)
{
    // QProgressBar repaints at once for every new value, which made each step of a fast run
    // cost the window a whole repaint; painting with the next frame is soon enough.
    setUpdatesEnabled(false);
    setValue(value);
    setUpdatesEnabled(true);  // schedules the repaint
}
