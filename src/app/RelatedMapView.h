#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QGraphicsView>
#include <QTimer>

#include "library/RelatedMap.h"

class QGraphicsEllipseItem;
class MapLabel;

// How the map colours its nodes.
enum class MapColouring
{
    Intent,  // by the first intent a keyword shows, grey for none
    Engine,  // Baidu, Sogou, both
};

// The related-search map drawn in a graphics scene: each keyword a circle sized by its index
// value, joined to the keyword whose page listed it, Sogou's hints on a ring of their own, the
// figures on hover. The wheel and +/- zoom, a drag pans. A label shows where it fits: larger
// nodes first, none over a label shown, more as the view zooms in; labels keep their size.
class RelatedMapView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit RelatedMapView(QWidget *parent = nullptr);
    ~RelatedMapView() override;

    void Show(const RelatedMap &map);
    void SetColouring(MapColouring colouring);
    void Zoom(double factor);
    // The whole map in view, also as the view is sized until the next zoom.
    void FitAll();
    const RelatedMap &Map() const { return m_map; }
    // Where the node stands in the viewport, for its nodes' tests.
    QPoint ViewPointOf(std::size_t node) const;
    bool LabelShown(std::size_t node) const;
    // Where its label stands in the viewport, shown or not.
    QRectF LabelRect(std::size_t node) const;
    // The whole map as an image, or drawn as SVG into the file; why not, where it cannot be
    // written.
    std::optional<QString> SavePng(const QString &path);
    std::optional<QString> SaveSvg(const QString &path, const QString &title);

Q_SIGNALS:
    // A node was clicked: its keyword's GBK bytes.
    void KeywordClicked(const QByteArray &gbk);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void Recolour();
    void PlaceLabelsSoon();
    void PlaceLabels();
    // Shows the labels that fit, larger nodes first, where the transform puts the map in `room`.
    void PlaceLabelsFor(const QTransform &sceneToDevice, const QRectF &room);
    // Draws the map from the scene's `source` into `target`, `factor` times its size, with
    // the labels that fit there.
    void ExportFrom(const QRectF &source, double factor, const QRectF &target,
                    const std::function<void(const QRectF &)> &draw);
    // The scene's rectangle to draw an export from, with a margin.
    QRectF ExportRect() const;

    RelatedMap m_map;
    MapColouring m_colouring = MapColouring::Intent;
    std::vector<QGraphicsEllipseItem *> m_nodes;
    std::vector<MapLabel *> m_labels;
    std::vector<std::size_t> m_bySize;  // the nodes, largest first
    QTimer m_placeLabels;
    // The whole map stays in view as the window is sized, until the user zooms.
    bool m_wholeInView = true;
};
