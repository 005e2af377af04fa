#include "EndNotice.h"

#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include "dialogs/ProgramIcon.h"

namespace {

// How long the tray's message stays, when the desktop lets the program say.
constexpr int kMessageMs = 15000;

// Brings the window back to the front.
void Reopen(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void NoticeEnd(QWidget *window, const QString &title, const QString &text)
{
    if (!window || QApplication::activeWindow())
        return;
    QApplication::alert(window);
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
        return;
    // One icon for the program's life, shown while a message waits to be seen.
    static QPointer<QSystemTrayIcon> tray;
    static QPointer<QWidget> shown;
    if (!tray) {
        tray = new QSystemTrayIcon(ProgramIcon(), qApp);
        tray->setToolTip(QApplication::applicationDisplayName());
        const auto back = [] {
            tray->hide();
            if (shown)
                Reopen(shown);
        };
        QObject::connect(tray, &QSystemTrayIcon::messageClicked, tray, back);
        QObject::connect(tray, &QSystemTrayIcon::activated, tray, back);
    }
    shown = window;
    tray->show();
    tray->showMessage(title, text, QSystemTrayIcon::Information, kMessageMs);
}
