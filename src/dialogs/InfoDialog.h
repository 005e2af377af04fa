#pragma once

#include <QDialog>

// A modal information box: stays on top, uses the program's font and opens where it was laid
// out. Its only ways out are its button (a click, or Enter while it has the focus) and its close
// box: no button of it answers to Esc, so Esc does not reject it either.
class InfoDialog : public QDialog
{
    Q_OBJECT

public:
    // `frame` adds the title-bar buttons of this box to a plain dialog frame.
    InfoDialog(QWidget *parent, const QString &objectName, const QString &caption,
               Qt::WindowFlags frame);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
