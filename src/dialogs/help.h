#pragma once

#include "dialogs/InfoDialog.h"

class QPlainTextEdit;
class QPushButton;

// The help box: the usage text in a read-only box and a button to close it.
class Tfrm_help : public InfoDialog
{
    Q_OBJECT

public:
    explicit Tfrm_help(QWidget *parent = nullptr);

private:
    void btn_okClick();

    QPushButton *m_btn_ok = nullptr;
    QPlainTextEdit *m_Memo1 = nullptr;
};
