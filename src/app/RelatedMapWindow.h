#pragma once

#include <QByteArray>
#include <QWidget>

#include "library/RelatedMap.h"

class QComboBox;
class QLabel;
class RelatedMapView;

// 关系图: the map of one run's related searches in a window of its own, with the choice of
// colouring, zoom buttons and the exports as PNG and SVG.
class RelatedMapWindow : public QWidget
{
    Q_OBJECT

public:
    // `title` names the run. A top-level window also with a parent.
    RelatedMapWindow(const QString &title, const RelatedMap &map, QWidget *parent = nullptr);

    RelatedMapView *View() const { return m_view; }
    // Under the map: what a click did, where an export went, or why it could not.
    void Say(const QString &text);

Q_SIGNALS:
    void KeywordClicked(const QByteArray &gbk);

private:
    void Export(const QString &caption, const char *filter, const char *suffix);

    const QString m_title;
    RelatedMapView *m_view = nullptr;
    QComboBox *m_colouring = nullptr;
    QLabel *m_legend = nullptr;
    QLabel *m_status = nullptr;
};
