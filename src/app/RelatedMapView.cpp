/*
 * Draws a related-search map as a graphics scene, lets the user zoom, pan and click in it, and
 * exports it as PNG or SVG. Show builds the items and keeps them in vectors parallel to the map's
 * nodes, so one index serves node, circle and label. Zooming, scrolling and resizing each start a
 * timer that places the labels anew. An export places them for its own scale, draws, and then
 * restores the view's placement.
 */
#include "RelatedMapView.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QSvgGenerator>
#include <QWheelEvent>

#include "library/StoredValues.h"

namespace {

constexpr double kZoomStep = 1.25;
// Bounds on the view's scale that Zoom keeps to; FitAll doesn't apply them.
constexpr double kLeastScale = 0.01;
constexpr double kMostScale = 40;
constexpr double kExportMargin = 40;
// Wider than the margin above and below, because labels extend sideways from their nodes.
constexpr double kLabelMargin = 160;
// An exported image's longer side, at the most.
constexpr int kMostExportSide = 8000;
// In pixels. A label from x = 60 to 160 touches columns 0, 1 and 2.
constexpr int kLabelGridCell = 64;

// The lowest set bit decides: a mask of binary 0110 gives the second colour, orange. A mask with
// none of the four bits gives grey.
QColor IntentColour(IntentMask intents)
{
    static const QColor colours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e),
                                     QColor(0x2c, 0xa0, 0x2c), QColor(0x94, 0x67, 0xbd)};
    for (std::size_t i = 0; i < std::size(colours); ++i) {
        if (intents & (1U << i))
            return colours[i];
    }
    return QColor(0x99, 0x99, 0x99);
}

QColor EngineColour(EngineMask engines)
{
    const bool baidu = engines & EngineBit(Engine::Baidu);
    const bool sogou = engines & EngineBit(Engine::Sogou);
    if (baidu && sogou)
        return QColor(0x8c, 0x56, 0x4b);
    // Anything without Sogou ends up blue, an empty mask included.
    return sogou ? QColor(0xd6, 0x27, 0x28) : QColor(0x1f, 0x77, 0xb4);
}

// An unknown figure reads as a dash, which keeps it apart from a known 0.
QString FigureText(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("—");
}

QString TooltipOf(const MapNode &node)
{
    QString text = QStringLiteral("%1\n百度指数：%2\n百度收录量：%3\n层级：%4\n引擎：%5\n意图：%6")
                       .arg(node.keyword, FigureText(node.indexValue), FigureText(node.pageCount))
                       .arg(node.level)
                       .arg(EnginesText(node.engines),
                            node.intents ? IntentsText(node.intents) : QStringLiteral("—"));
    if (!node.originFound)
        text += QStringLiteral("\n列出它的关键字不在本次运行中");
    return text;
}

}  // namespace

// A node's keyword beside it, in the view's own pixels at any zoom.
class MapLabel : public QGraphicsItem
{
public:
    // Being the node's child, the label follows its position and is deleted along with it.
    MapLabel(const QString &text, double nodeRadius, QGraphicsItem *node)
        : QGraphicsItem(node)
        , m_text(text)
        , m_nodeRadius(nodeRadius)
    {
        // From here on the item's coordinates are view pixels counted from the node's centre,
        // whatever the zoom.
        setFlag(ItemIgnoresTransformations);
        // Presses pass through the text to whatever lies beneath, so a label never blocks a click
        // on a node or a drag.
        setAcceptedMouseButtons(Qt::NoButton);
        // Until the view has placed it among the others.
        hide();
        const QFontMetricsF metrics(m_font);
        m_size = {metrics.horizontalAdvance(m_text) + 2, metrics.height()};
    }

    // The node's radius in view pixels, which the label keeps clear of.
    void SetScale(double scale)
    {
        // Must come before the gap changes: the scene has indexed the item under its old
        // rectangle.
        prepareGeometryChange();
        // A node of radius 8 at scale 0.5 gives a gap of 8 * 0.5 + 2 = 6 pixels.
        m_gap = m_nodeRadius * scale + 2;
    }
    // Right of the node and centred on its height. PlaceLabelsFor tests this same rectangle for
    // overlaps, so drawing must stay inside it.
    QRectF boundingRect() const override { return {QPointF(m_gap, -m_size.height() / 2), m_size}; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->setFont(m_font);
        painter->setPen(QColor(0x20, 0x20, 0x20));
        painter->drawText(boundingRect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
    QFont m_font;
    double m_nodeRadius;
    double m_gap = 0;
    QSizeF m_size;
};

RelatedMapView::RelatedMapView(QWidget *parent)
    : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("relatedMap"));
    setScene(new QGraphicsScene(this));
    setRenderHint(QPainter::Antialiasing);
    setDragMode(ScrollHandDrag);
    // The point under the cursor stays put while the wheel zooms.
    setTransformationAnchor(AnchorUnderMouse);
    setBackgroundBrush(Qt::white);
    // A zero interval fires once the pending events are handled, so a burst of scrolls and zooms
    // costs one placement.
    m_placeLabels.setSingleShot(true);
    m_placeLabels.setInterval(0);
    connect(&m_placeLabels, &QTimer::timeout, this, &RelatedMapView::PlaceLabels);
    connect(scene(), &QGraphicsScene::selectionChanged, this, [this] {
        const QList<QGraphicsItem *> chosen = scene()->selectedItems();
        // Clearing the selection signals too, with no item chosen, and must not count as a click.
        if (chosen.size() != 1)
            return;
        // The item's place in the vector is the index of its node in the map.
        const auto node = std::find(m_nodes.begin(), m_nodes.end(), chosen.front());
        if (node != m_nodes.end())
            Q_EMIT KeywordClicked(m_map.nodes[std::size_t(node - m_nodes.begin())].keywordGbk);
    });
}

RelatedMapView::~RelatedMapView()
{
    // The scene, a child, goes after this view's own part: its items' removal then must not reach
    // the selection handler, which needs the view.
    disconnect(scene(), nullptr, this, nullptr);
}

void RelatedMapView::Show(const RelatedMap &map)
{
    // This deletes the old circles and, as their children, the labels; both vectors must be
    // emptied before anything reads them.
    scene()->clear();
    m_nodes.clear();
    m_labels.clear();
    m_map = map;
    // Width 0 makes a cosmetic pen, one pixel wide at any zoom.
    const QPen edgePen(QColor(0xb0, 0xb0, 0xb0), 0);
    if (m_map.ringRadius > 0) {
        // Sogou's hints all come from the seed's page: the ring says so without a spoke each.
        const double r = m_map.ringRadius;
        auto *ring = scene()->addEllipse(-r, -r, 2 * r, 2 * r,
                                         QPen(QColor(0xe0, 0xa0, 0xa0), 0, Qt::DashLine));
        ring->setZValue(-2);
    }
    for (const MapNode &node : m_map.nodes) {
        // The parent is an index into the same vector of nodes. Only nodes placed in the tree get
        // a line to it.
        if (node.parent && node.place == MapPlace::Tree) {
            const QPointF from = m_map.nodes[*node.parent].position;
            // Lines lie above the ring at -2 and below the circles at the default 0.
            scene()->addLine(QLineF(from, node.position), edgePen)->setZValue(-1);
        }
    }
    for (const MapNode &node : m_map.nodes) {
        // The seed is drawn at twice the radius its index value gives: 5 becomes 10.
        const double r = NodeRadius(node.indexValue) * (node.place == MapPlace::Seed ? 2 : 1);
        auto *item = scene()->addEllipse(-r, -r, 2 * r, 2 * r);
        item->setPos(node.position);
        item->setToolTip(TooltipOf(node));
        item->setFlag(QGraphicsItem::ItemIsSelectable);
        item->setCursor(Qt::PointingHandCursor);
        m_nodes.push_back(item);
        m_labels.push_back(new MapLabel(node.keyword, r, item));
    }
    m_bySize.resize(m_map.nodes.size());
    for (std::size_t i = 0; i < m_bySize.size(); ++i)
        m_bySize[i] = i;
    // The seed first, then by size; the crawl's order among equals.
    std::stable_sort(m_bySize.begin(), m_bySize.end(), [this](std::size_t a, std::size_t b) {
        return m_nodes[a]->rect().width() > m_nodes[b]->rect().width();
    });
    Recolour();
    // The scene's rectangle is measured from the new circles and has to be set before FitAll,
    // which fits exactly that rectangle.
    scene()->setSceneRect(ExportRect());
    FitAll();
}

void RelatedMapView::SetColouring(MapColouring colouring)
{
    m_colouring = colouring;
    Recolour();
}

void RelatedMapView::Recolour()
{
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const MapNode &node = m_map.nodes[i];
        const QColor colour = m_colouring == MapColouring::Intent ? IntentColour(node.intents)
                                                                  : EngineColour(node.engines);
        m_nodes[i]->setBrush(colour);
        // A darker rim in the fill's own hue keeps touching circles apart.
        m_nodes[i]->setPen(QPen(colour.darker(140), 0));
    }
}

void RelatedMapView::Zoom(double factor)
{
    const double now = transform().m11();
    // Clamps the resulting scale, not the factor: at 39, a step of 1.25 would reach 48.75, so the
    // factor shrinks to 40 / 39. At a limit it becomes 1.
    factor = std::clamp(now * factor, kLeastScale, kMostScale) / now;
    scale(factor, factor);
    // From now on a resize keeps the user's scale instead of fitting the map again.
    m_wholeInView = false;
    PlaceLabelsSoon();
}

void RelatedMapView::FitAll()
{
    fitInView(sceneRect(), Qt::KeepAspectRatio);
    m_wholeInView = true;
    PlaceLabelsSoon();
}

QPoint RelatedMapView::ViewPointOf(std::size_t node) const
{
    return mapFromScene(m_map.nodes[node].position);
}

bool RelatedMapView::LabelShown(std::size_t node) const
{
    return m_labels[node]->isVisible();
}

QRectF RelatedMapView::LabelRect(std::size_t node) const
{
    // Uses the gap from the last placement, so right after a zoom it is up to date only once the
    // timer has fired.
    return m_labels[node]->boundingRect().translated(ViewPointOf(node));
}

void RelatedMapView::wheelEvent(QWheelEvent *event)
{
    // One notch of a usual wheel is 120. A finer turn of 60 gives half a step, a factor of about
    // 1.118; a purely sideways turn gives 0 and zooms nothing.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0)
        return;
    Zoom(std::pow(kZoomStep, steps));
    event->accept();
}

void RelatedMapView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // The plus sign shares this key on many keyboards, so zooming in works without Shift.
    case Qt::Key_Equal:
        Zoom(kZoomStep);
        return;
    case Qt::Key_Minus:
        Zoom(1 / kZoomStep);
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void RelatedMapView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (m_wholeInView)
        FitAll();
    else
        PlaceLabelsSoon();
}

void RelatedMapView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    // Labels outside the viewport are hidden, so those scrolled into it have yet to be placed.
    PlaceLabelsSoon();
}

void RelatedMapView::PlaceLabelsSoon()
{
    m_placeLabels.start();
}

void RelatedMapView::PlaceLabels()
{
    PlaceLabelsFor(viewportTransform(), viewport()->rect());
}

// Goes through the nodes by size and gives each label its spot unless one already shown overlaps
// it, so a larger node's label wins. Overlapping rectangles share at least one grid cell, so
// comparing within the touched cells is enough and spares testing every pair.
void RelatedMapView::PlaceLabelsFor(const QTransform &sceneToDevice, const QRectF &room)
{
    const double scale = sceneToDevice.m11();
    // The labels shown so far, by the cells of a grid they touch.
    std::unordered_map<qint64, std::vector<QRectF>> shown;
    // Calls the function for the cells under the rectangle and stops with true as soon as one call
    // returns true.
    const auto cellsOf = [](const QRectF &rect, auto &&each) {
        // Rounding down puts -10 pixels in cell -1, where a plain cast would put it in cell 0.
        for (int x = int(std::floor(rect.left() / kLabelGridCell));
             x <= int(std::floor(rect.right() / kLabelGridCell)); ++x) {
            for (int y = int(std::floor(rect.top() / kLabelGridCell));
                 y <= int(std::floor(rect.bottom() / kLabelGridCell)); ++y) {
                // The column fills the upper 32 bits and the row the lower, so each cell has a key
                // of its own, negative ones too.
                if (each((qint64(x) << 32) ^ qint64(quint32(y))))
                    return true;
            }
        }
        return false;
    };
    for (const std::size_t i : m_bySize) {
        MapLabel *label = m_labels[i];
        // Sets the gap first, as the rectangle below depends on it.
        label->SetScale(scale);
        const QRectF rect =
            label->boundingRect().translated(sceneToDevice.map(m_map.nodes[i].position));
        // A label partly inside the room counts as fitting and is cut off at the edge.
        bool fits = room.intersects(rect);
        if (fits) {
            fits = !cellsOf(rect, [&](qint64 cell) {
                const auto held = shown.find(cell);
                return held != shown.end() &&
                    std::any_of(held->second.begin(), held->second.end(),
                                [&](const QRectF &other) { return other.intersects(rect); });
            });
        }
        label->setVisible(fits);
        if (fits) {
            cellsOf(rect, [&](qint64 cell) {
                shown[cell].push_back(rect);
                // Returning false keeps the walk going, so the label is entered in all the cells
                // it touches.
                return false;
            });
        }
    }
}

QRectF RelatedMapView::ExportRect() const
{
    QRectF bounds;
    for (const QGraphicsEllipseItem *node : m_nodes)
        bounds |= node->sceneBoundingRect();
    // Room for the outer labels at the scene's own scale, the same on each side: the seed stays
    // in the middle.
    return bounds.adjusted(-kLabelMargin, -kExportMargin, kLabelMargin, kExportMargin);
}

void RelatedMapView::ExportFrom(const QRectF &source, double factor, const QRectF &target,
                                const std::function<void(const QRectF &)> &draw)
{
    // The labels that fit at the export's own scale, then the view's again.
    PlaceLabelsFor(QTransform::fromTranslate(-source.left(), -source.top()) *
                       QTransform::fromScale(factor, factor),
                   target);
    draw(target);
    // Done at once and not by the timer, so the view isn't repainted with the export's labels.
    PlaceLabels();
}

std::optional<QString> RelatedMapView::SavePng(const QString &path)
{
    const QRectF source = ExportRect();
    const double longer = std::max(source.width(), source.height());
    // Doubles the scene's size up to a longer side of 4000; beyond that the image stays at 8000
    // pixels, so a side of 10000 gives a factor of 0.8.
    const double factor = std::min(2.0, kMostExportSide / longer);
    QImage image((source.size() * factor).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The target is the image's own rectangle, because its size was rounded to whole pixels.
    ExportFrom(source, factor, QRectF(image.rect()), [&](const QRectF &target) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene()->render(&painter, target, source);
    });
    QImageWriter writer(path, "png");
    if (!writer.write(image))
        return writer.errorString();
    return std::nullopt;
}

std::optional<QString> RelatedMapView::SaveSvg(const QString &path, const QString &title)
{
    // Writes to a temporary file that replaces the target only on commit; an earlier return leaves
    // an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QRectF source = ExportRect();
    {
        // The block ends the generator before the commit closes the file it writes to.
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setTitle(title);
        svg.setSize(source.size().toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), source.size()));
        // Factor 1, since a vector drawing can be enlarged later; the labels are those that fit at
        // the scene's own scale.
        ExportFrom(source, 1, QRectF(QPointF(0, 0), source.size()), [&](const QRectF &target) {
            QPainter painter(&svg);
            painter.setRenderHint(QPainter::Antialiasing);
            scene()->render(&painter, target, source);
        });
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
