// Starts a run against a server that never answers in time, then closes the window and goes
// through the program's own ending. The test checks that the process ends at once.
#include <cstdio>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/MainLoop.h"
#include "app/Unit1.h"
#include "fakes/FakeSearchSites.h"
#include "support/LoopbackServer.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FakeSearchSites sites;
    sites.SetDelay(std::chrono::seconds(30));
    LoopbackServer server(sites.Handler());

    Sites endpoints;
    endpoints.baiduHost = endpoints.indexHost = endpoints.sogouHost = server.HostPort();
    auto *form = new TForm1(endpoints);
    form->show();
    form->findChild<QLineEdit *>(QStringLiteral("lbledt_key"))->setText(QStringLiteral("seed"));
    form->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    QTimer::singleShot(500, form, [form] {
        std::printf("run started: %s\n", form->CurrentSettings().stopRequested ? "no" : "yes");
        std::fflush(stdout);
        form->findChild<QPushButton *>(QStringLiteral("btn_exit"))->click();
    });
    RunUntilMainWindowCloses(app);
}
