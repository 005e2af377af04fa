#pragma once

#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/ResultList.h"
#include "app/StepProgressBar.h"
#include "app/Unit1.h"
#include "fakes/FakeSearchSites.h"
#include "support/LoopbackServer.h"
#include "web/Sites.h"

// What a message box showed before the test closed it.
struct SeenBox
{
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget *owner = nullptr;
};

// Closes the next modal message box once it is open, noting what it showed.
inline void CloseNextMessageBox(SeenBox &seen)
{
    QTimer::singleShot(0, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = {true, box->windowTitle(), box->text(), box->icon(), box->parentWidget()};
        box->done(QMessageBox::Ok);
    });
}

inline Sites SitesAt(const LoopbackServer &server)
{
    Sites sites;
    sites.baiduHost = sites.indexHost = sites.sogouHost = server.HostPort();
    sites.limits.connect = sites.limits.wait = sites.limits.lookup =
        std::chrono::milliseconds(3000);
    return sites;
}

// The window with typed access to its controls.
struct WindowUnderTest
{
    explicit WindowUnderTest(const Sites &sites, const QString &library = {})
        : form(std::make_unique<TForm1>(sites, library))
    {
    }

    template <class T>
    T *Control(const char *name) const
    {
        return form->findChild<T *>(QString::fromLatin1(name));
    }

    QPushButton *Start() const { return Control<QPushButton>("Button1"); }
    QPushButton *Stop() const { return Control<QPushButton>("Button2"); }
    QPushButton *Save() const { return Control<QPushButton>("Button3"); }
    QLineEdit *Keyword() const { return Control<QLineEdit>("lbledt_key"); }
    QLineEdit *Depth() const { return Control<QLineEdit>("lbledt_depth"); }
    QLineEdit *Interval() const { return Control<QLineEdit>("lbledt_time"); }
    QCheckBox *Baidu() const { return Control<QCheckBox>("ckb_baidu"); }
    QCheckBox *Sogou() const { return Control<QCheckBox>("ckb_sogou"); }
    QCheckBox *Filter() const { return Control<QCheckBox>("ckb_lost"); }
    ResultList *BaiduList() const { return Control<ResultList>("ListBox1"); }
    ResultList *SogouList() const { return Control<ResultList>("ListBox2"); }
    StepProgressBar *BaiduBar() const { return Control<StepProgressBar>("ProgressBar1"); }
    StepProgressBar *SogouBar() const { return Control<StepProgressBar>("ProgressBar2"); }

    std::unique_ptr<TForm1> form;
};
