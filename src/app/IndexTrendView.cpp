#include "IndexTrendView.h"

#include <algorithm>

#include <QChart>
#include <QCursor>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>

#include "app/LibraryWindowTexts.h"
#include "results/TableCell.h"

namespace {

// One point alone still needs a span of time to stand in.
constexpr qint64 kLonePointMargin = 60 * 60 * 1000;

}  // namespace

// Made with its chart: a view made without one makes a default chart of its own, which setChart
// would release without deleting.
IndexTrendView::IndexTrendView(QWidget *parent)
    : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("trendView"));
    m_trend = new QLineSeries;
    m_trend->setObjectName(QStringLiteral("trend"));
    m_trend->setPointsVisible(true);
    QChart *chart = this->chart();
    chart->legend()->hide();
    chart->addSeries(m_trend);
    m_time = new QDateTimeAxis;
    // Runs of one day are hours apart: the time tells them apart.
    m_time->setFormat(QStringLiteral("MM-dd HH:mm"));
    m_index = new QValueAxis;
    m_index->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(m_time, Qt::AlignBottom);
    chart->addAxis(m_index, Qt::AlignLeft);
    m_trend->attachAxis(m_time);
    m_trend->attachAxis(m_index);
    setRenderHint(QPainter::Antialiasing);
    setFixedHeight(200);
    connect(m_trend, &QLineSeries::hovered, this, [](const QPointF &point, bool state) {
        if (!state) {
            QToolTip::hideText();
            return;
        }
        QToolTip::showText(
            QCursor::pos(),
            kTrendPointText.arg(TableCellText(QDateTime::fromMSecsSinceEpoch(qint64(point.x()))),
                                QString::number(qint64(point.y()))));
    });
}

void IndexTrendView::Show(const QString &keyword, const std::vector<IndexPoint> &points)
{
    QList<QPointF> shown;
    qint64 highest = 0;
    for (const IndexPoint &point : points) {
        shown << QPointF(qreal(point.started.toMSecsSinceEpoch()), qreal(point.indexValue));
        highest = std::max(highest, point.indexValue);
    }
    m_trend->replace(shown);
    chart()->setTitle(keyword);
    if (shown.isEmpty())
        return;
    const qint64 first = qint64(shown.front().x());
    const qint64 last = qint64(shown.back().x());
    const qint64 margin = first == last ? kLonePointMargin : 0;
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(first - margin),
                     QDateTime::fromMSecsSinceEpoch(last + margin));
    m_index->setRange(0, qreal(std::max<qint64>(highest, 1)) * 1.1);
    m_index->applyNiceNumbers();
}
