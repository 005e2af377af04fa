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
    setValue(qMin(value() + m_step, maximum()));
}

void StepProgressBar::Fill()
{
    setValue(maximum());
}
