#pragma once

#include <QProgressBar>

// A progress bar that advances by a step of its own, as the crawl workers expect.
class StepProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit StepProgressBar(QWidget *parent = nullptr);

    int Step() const { return m_step; }
    void SetStep(int step) { m_step = step; }
    void StepIt();
    void Fill();
    bool IsFull() const { return value() == maximum(); }

private:
    void SetValueLater(int value);

    int m_step = 10;
};
