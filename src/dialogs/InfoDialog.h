#pragma once

#include <QDialog>

// A modal information box whose only way out is its button or its close box: no button of it
// answers to Esc, so Esc does not reject it either.
class InfoDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
