#include "InfoDialog.h"

#include "DialogFont.h"
#include "ProgramIcon.h"
#include "VornixResources.h"

#include <QKeyEvent>

InfoDialog::InfoDialog(QWidget *parent, const QString &objectName, const QString &caption,
                       Qt::WindowFlags frame)
    : QDialog(parent)
{
    InitVornixResources();
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint | frame);
    setFont(DialogFont());
    setWindowIcon(ProgramIcon());
    // Opens where it was laid out, not centred over the main window.
    move(278, 239);
}

void InfoDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
