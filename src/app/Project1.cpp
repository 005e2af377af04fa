#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QTimer>

#include "app/CommandLine.h"
#include "app/MainLoop.h"
#include "app/QtTranslation.h"
#include "app/Unit1.h"
#include "batch/BatchMode.h"
#include "batch/LibraryCopyMode.h"
#include "batch/RefreshMode.h"
#include "batch/StopSignals.h"
#include "dialogs/about.h"
#include "dialogs/help.h"
#include "library/LibraryPath.h"
#include "library/QtSqlWarnings.h"
#include "web/Sites.h"

int main(int argc, char *argv[])
{
    // The library's problems are said in the program's words, once; not also in Qt's.
    KeepQtSqlWarningsQuiet();
    // Names the folder of the program's data, the keyword library's among them.
    QCoreApplication::setApplicationName(QStringLiteral("vornix"));
    // Help, version and refused arguments are answered before any window system starts; Qt's own
    // options are let through for the window.
    CommandLine commandLine;
    const CommandLineRequest request = commandLine.Read(ArgumentsOf(argc, argv));
    if (request.mode == CommandLineRequest::Mode::LibraryCopy) {
        QCoreApplication app(argc, argv);
        QTextStream err(stderr);
        return RunLibraryCopy(request.copyFrom, request.copyTo, err);
    }
    if (request.mode == CommandLineRequest::Mode::Export ||
        request.mode == CommandLineRequest::Mode::Groups) {
        QCoreApplication app(argc, argv);
        QTextStream err(stderr);
        const ByteSink out = [](std::string_view bytes) {
            std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        };
        int status = request.mode == CommandLineRequest::Mode::Export
            ? RunExport(request.listing, out, err)
            : RunGroups(request.listing, out, err);
        if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && status == 0) {
            err << "vornix: standard output could not be written\n";
            status = 1;
        }
        return status;
    }
    if (request.mode == CommandLineRequest::Mode::Batch ||
        request.mode == CommandLineRequest::Mode::Refresh) {
        // No window system at all: a batch runs on a server or from a schedule.
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        const int status = request.mode == CommandLineRequest::Mode::Batch
            ? RunBatch(request.batch, err)
            : RunRefreshBatch(request.refresh, out, err);
        out.flush();
        err.flush();
        // Workers whose last change has been carried out may still be unwinding.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    if (request.mode != CommandLineRequest::Mode::Window)
        return commandLine.Answer(request);

    QApplication app(argc, argv);
    // Qt has taken out what it uses; anything left, even one of its options that this platform
    // does not know, is refused.
    const CommandLineRequest rest =
        CommandLine(CommandLine::QtOptions::Refused).Read(QCoreApplication::arguments());
    if (rest.mode != CommandLineRequest::Mode::Window)
        return commandLine.Answer(rest);
    if (!InstallQtTranslation(app))
        std::fputs("vornix: Qt's Chinese texts could not be loaded; its own buttons stay English\n",
                   stderr);

    Sites sites;
    try {
        sites = SitesFromEnvironment();
    } catch (const SiteConfigError &error) {
        std::fprintf(stderr, "vornix: %s\n", error.what());
        return 2;
    }

    auto *form = new TForm1(sites, LibraryPath());
    // Made once at start-up and never shown; the About and Help buttons show boxes of their own.
    new Tfrm_about(form);
    new Tfrm_help(form);
    form->show();
    if (!rest.seedFiles.isEmpty())
        form->OpenSeedFiles(rest.seedFiles);
    // Ctrl+C in its terminal, or SIGTERM, closes the window as its close button does: the run
    // under way is kept, within a second.
    CatchStopSignals();
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, form, [form] {
        if (StopSignalled())
            form->close();
    });
    stopWatch.start(50);
    RunUntilMainWindowCloses(app);
}
