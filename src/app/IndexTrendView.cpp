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

constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
// A day with its clocks turned back.
constexpr qint64 kLongestDay = 25 * 60 * kMinute;
// One point alone still needs a span of time to stand in.
constexpr qint64 kLonePointMargin = 60 * kMinute;
// Points closer than this are shown over this span, so the labels can tell its seconds apart.
constexpr qint64 kShortestSpan = 2 * kMinute;
constexpr int kTimeTicks = 5;

// The coarsest format that still tells neighbouring labels apart, `step` apart: each distinct
// time is labelled once, with no more digits than that takes.
QString TimeFormat(const QDateTime &first, const QDateTime &last, qint64 step)
{
    if (step >= kLongestDay)
        return first.date().year() == last.date().year() ? QStringLiteral("MM-dd")
                                                         : QStringLiteral("yyyy-MM-dd");
    return step >= kMinute ? QStringLiteral("MM-dd HH:mm") : QStringLiteral("MM-dd HH:mm:ss");
}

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
    m_time->setTickCount(kTimeTicks);
    m_index = new QValueAxis;
    m_index->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(m_time, Qt::AlignBottom);
    chart->addAxis(m_index, Qt::AlignLeft);
    m_trend->attachAxis(m_time);
    m_trend->attachAxis(m_index);
    setRenderHint(QPainter::Antialiasing);
    // Its height is the user's, below the keyword table.
    setMinimumHeight(140);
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
    qint64 first = qint64(shown.front().x());
    qint64 last = qint64(shown.back().x());
    if (first == last) {
        first -= kLonePointMargin;
        last += kLonePointMargin;
    } else if (last - first < kShortestSpan) {
        const qint64 middle = first + (last - first) / 2;
        first = middle - kShortestSpan / 2;
        last = first + kShortestSpan;
    }
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(first);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(last);
    m_time->setFormat(TimeFormat(from, to, (last - first) / (kTimeTicks - 1)));
    m_time->setRange(from, to);
    m_index->setRange(0, qreal(std::max<qint64>(highest, 1)) * 1.1);
    m_index->applyNiceNumbers();
}
