#pragma once

#include "dialogs/InfoDialog.h"

class QEvent;
class QLabel;
class QPushButton;

// The about box: product name and version, rights line, the maker's link and contact numbers.
class Tfrm_about : public InfoDialog
{
    Q_OBJECT

public:
    explicit Tfrm_about(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void Button1Click();
    void lbl_comClick();

    QLabel *m_Image2 = nullptr;
    QLabel *m_lbl_ver = nullptr;
    QLabel *m_lbl_copyright = nullptr;
    QLabel *m_lbl_com = nullptr;
    QLabel *m_lbl_qq = nullptr;
    QPushButton *m_Button1 = nullptr;
};
