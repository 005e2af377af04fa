// Starts a run against a server that never answers in time, then closes the window and goes
// through the program's own ending. The test checks that the process ends at once. Given a
// library and a file's path, the server answers slowly but in time, the run is kept in that
// library, and the window closes once the file appears (the test holds the library's write lock
// by then).
#include <cstdio>

#include <QApplication>
#include <QFileInfo>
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
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString library = arguments.value(0);
    const QString closeWhen = arguments.value(1);
    FakeSearchSites sites;
    if (library.isEmpty()) {
        sites.SetDelay(std::chrono::seconds(30));
    } else {
        sites.SetDelay(std::chrono::milliseconds(100));
        std::vector<std::string> related;
        for (int i = 0; i < 10; ++i)
            related.push_back("k" + std::to_string(i));
        sites.SetRelated("seed", related);
    }
    LoopbackServer server(sites.Handler());

    Sites endpoints;
    endpoints.baiduHost = endpoints.indexHost = endpoints.sogouHost = server.HostPort();
    auto *form = new TForm1(endpoints, library);
    form->show();
    form->findChild<QLineEdit *>(QStringLiteral("lbledt_key"))->setText(QStringLiteral("seed"));
    form->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    const auto close = [form] {
        std::printf("run started: %s\n", form->CurrentSettings().stopRequested ? "no" : "yes");
        std::fflush(stdout);
        form->findChild<QPushButton *>(QStringLiteral("btn_exit"))->click();
    };
    if (library.isEmpty()) {
        QTimer::singleShot(500, form, close);
    } else {
        auto *watch = new QTimer(form);
        QObject::connect(watch, &QTimer::timeout, form, [closeWhen, close] {
            if (QFileInfo::exists(closeWhen))
                close();
        });
        watch->start(20);
    }
    RunUntilMainWindowCloses(app);
}
