#pragma once

#include <vector>

#include <QChartView>

#include "library/LibraryView.h"

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// The index values of one keyword over the runs that measured one, oldest first: the time axis
// spans the points, and a point's time and value show when the pointer rests on it.
class IndexTrendView : public QChartView
{
    Q_OBJECT

public:
    explicit IndexTrendView(QWidget *parent = nullptr);

    void Show(const QString &keyword, const std::vector<IndexPoint> &points);

private:
    QLineSeries *m_trend = nullptr;
    QDateTimeAxis *m_time = nullptr;
    QValueAxis *m_index = nullptr;
};
