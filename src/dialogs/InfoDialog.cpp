#include "InfoDialog.h"

#include <QKeyEvent>
#include <QPushButton>

#include "dialogs/DialogFont.h"
#include "dialogs/ProgramIcon.h"
#include "resources/VornixResources.h"

InfoDialog::InfoDialog(QWidget *parent, const QString &objectName, const QString &caption,
                       Qt::WindowFlags frame)
    : QDialog(parent)
{
    InitVornixResources();
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                   frame);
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
    // Enter acts as a click only on the button itself; elsewhere (the help text) it does nothing.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !qobject_cast<QPushButton *>(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
