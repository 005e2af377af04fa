/*
 * Watches a window and those of its children that take drops, through one event filter.
 * DroppedFiles decides whether a drag concerns it; if so, the filter consumes the event and either
 * accepts it or, while `ready` says no, refuses it. Any other event goes on to the widget.
 */
#include "SeedFileDrop.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

QStringList DroppedFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    QStringList files;
    for (const QUrl &url : data->urls()) {
        // One address that is not a local file turns the whole drag down, so a mixed drop is never
        // opened in part.
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

SeedFileDrop::SeedFileDrop(QWidget *window, std::function<bool()> ready,
                           std::function<void(const QStringList &)> open)
    : QObject(window)
    , m_ready(std::move(ready))
    , m_open(std::move(open))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // Drops reach the deepest widget that takes drops: those that would take them as text.
    for (QWidget *child : window->findChildren<QWidget *>()) {
        // A scroll area receives its drops on the viewport, so the filter belongs there. Only
        // children that exist by now are found, so the window must be built first.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(child))
            child = area->viewport();
        if (child->acceptDrops())
            child->installEventFilter(this);
    }
}

bool SeedFileDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Leaving the switch hands the event to the base class, which lets the child treat it as
        // usual, such as a drag of plain text.
        if (DroppedFiles(drag->mimeData()).isEmpty())
            break;
        if (m_ready())
            drag->acceptProposedAction();
        else
            drag->ignore();
        // True keeps the event from the child even when it was refused, so the paths are not
        // inserted as text.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList files = DroppedFiles(drop->mimeData());
        if (files.isEmpty())
            break;
        if (!m_ready()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        m_open(files);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
