// A whole two-engine run (depth 3, filter off, interval 0) against the practice site, kept in a
// library, beside the same run in a window without one and the same requests made back to back
// by a minimal client, in several rounds that take turns so all see the same machine. Prints the
// run's cost over that of its requests with and without the library (medians of the rounds), how
// long the UI thread spends on one hand-over from a worker, how long a second writer on the
// library waits for its lock, and the memory the runs add to the idle window. VORNIX_BENCH_LIBRARY
// keeps the runs in a PostgreSQL server's library instead (BenchLibrary.h).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/Unit1.h"
#include "bench/BenchLibrary.h"
#include "bench/JournalCost.h"
#include "bench/RequestsAlone.h"
#include "bench/ResidentMemory.h"
#include "bench/SecondWriter.h"
#include "crawl/GbkText.h"
#include "e2e/ExpectedRun.h"
#include "e2e/PracticeSiteProcess.h"
#include "web/Sites.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kGraphSeed = 7;

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

constexpr int kRounds = 5;

// Times every call that a worker hands to the UI thread, and every timer, since batches of
// hand-overs can be paced by one: the wall time, which includes being preempted on a busy
// machine, and the UI thread's own processor time.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool handOver = (event->type() == QEvent::MetaCall && receiver == this) ||
            event->type() == QEvent::Timer;
        if (!handOver)
            return QApplication::notify(receiver, event);
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        const bool result = QApplication::notify(receiver, event);
        handOverCpu.push_back(ThreadCpuMs() - cpuStart);
        handOvers.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return result;
    }

    std::vector<double> handOvers;
    std::vector<double> handOverCpu;
};

// Quits a loop when the watched button is enabled again.
class EnabledWatch : public QObject
{
public:
    EnabledWatch(QWidget *button, QEventLoop *loop)
        : m_loop(loop)
    {
        button->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange && static_cast<QWidget *>(watched)->isEnabled())
            m_loop->quit();
        return false;
    }

private:
    QEventLoop *m_loop;
};

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);

    // The random graph, the workload these figures have always been measured on.
    PracticeSiteProcess site(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                             {QStringLiteral("--random-words")});
    if (!site.IsServing()) {
        std::fprintf(stderr, "the practice site did not start: %s\n", site.Banner().constData());
        return 1;
    }
    const Sites &sites = site.SitesServed();

    const QString typed = QStringLiteral("手机");
    const ExpectedRun expected =
        ExpectRun(PracticeGraph(kGraphSeed, PracticeWords::Random), *ToGbk(typed), 3, false);

    // The run is kept in a library of its own, as every run of the window is; the second window
    // keeps none, to show what keeping costs.
    const QTemporaryDir libraryDir;
    const QString library = BenchLibrary(libraryDir.filePath(QStringLiteral("library.sqlite")));
    TForm1 form(sites, library);
    TForm1 bare(sites, QString());
    for (TForm1 *window : {&form, &bare}) {
        window->show();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        window->findChild<QLineEdit *>(QStringLiteral("lbledt_key"))->setText(typed);
        window->findChild<QLineEdit *>(QStringLiteral("lbledt_depth"))
            ->setText(QStringLiteral("3"));
        window->findChild<QCheckBox *>(QStringLiteral("ckb_lost"))->setChecked(false);
        window->findChild<QCheckBox *>(QStringLiteral("ckb_sogou"))->setChecked(true);
    }
    const long idleKiB = ProcessStatusKiB("VmHWM");

    // The run ends when Start comes back; the loop sleeps until then, as the program's does.
    const auto runOnce = [](TForm1 &window) {
        auto *start = window.findChild<QPushButton *>(QStringLiteral("Button1"));
        QEventLoop runLoop;
        EnabledWatch runEnd(start, &runLoop);
        QElapsedTimer runTimer;
        runTimer.start();
        start->click();
        runLoop.exec();
        return double(runTimer.nsecsElapsed()) / 1e9;
    };
    SecondWriter secondWriter(library);
    std::vector<double> runSeconds;
    std::vector<double> bareSeconds;
    std::vector<double> requestSeconds;
    std::vector<double> handOvers;
    std::vector<double> handOverCpu;
    double uiCpuMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        app.handOvers.clear();
        app.handOverCpu.clear();
        const double cpuStart = ThreadCpuMs();
        runSeconds.push_back(runOnce(form));
        uiCpuMs += ThreadCpuMs() - cpuStart;
        // The hand-overs of the runs that keep their records.
        handOvers.insert(handOvers.end(), app.handOvers.begin(), app.handOvers.end());
        handOverCpu.insert(handOverCpu.end(), app.handOverCpu.begin(), app.handOverCpu.end());
        requestSeconds.push_back(RequestsAloneSeconds(expected.requests, sites));
        bareSeconds.push_back(runOnce(bare));
    }
    secondWriter.Stop();
    const long runKiB = ProcessStatusKiB("VmHWM");
    site.Stop();

    const double run = Percentile(runSeconds, 0.5);
    const double withoutLibrary = Percentile(bareSeconds, 0.5);
    const double requests = Percentile(requestSeconds, 0.5);
    std::vector<double> ratios;
    std::vector<double> bareRatios;
    for (int round = 0; round < kRounds; ++round) {
        ratios.push_back(runSeconds[std::size_t(round)] / requestSeconds[std::size_t(round)]);
        bareRatios.push_back(bareSeconds[std::size_t(round)] / requestSeconds[std::size_t(round)]);
    }
    const std::vector<double> waits = secondWriter.Waits();
    std::printf("requests made by the run:          %zu\n", expected.requests.size());
    std::printf("rounds:                            %d\n", kRounds);
    std::printf("whole run, kept (median):          %.3f s\n", run);
    std::printf("whole run, no library (median):    %.3f s\n", withoutLibrary);
    std::printf("the same requests back to back:    %.3f s\n", requests);
    std::printf("run / requests alone, kept:        %.2f   (goal <= 1.05; rounds %.2f to %.2f)\n",
                run / requests, Percentile(ratios, 0), Percentile(ratios, 1.0));
    std::printf("run / requests alone, no library:  %.2f   (rounds %.2f to %.2f)\n",
                withoutLibrary / requests, Percentile(bareRatios, 0), Percentile(bareRatios, 1.0));
    std::printf("cost of keeping:                   %+.1f %%\n", (run / withoutLibrary - 1) * 100);
    const std::size_t records = 2 + expected.baiduResults.size() + expected.sogouResults.size() +
        std::size_t(expected.baiduUnlisted + expected.sogouUnlisted);
    const double journal = JournalMicrosPerRecord();
    std::printf("journal, per record handed over:   %.2f us; for the run's %zu records %.1f %% of "
                "the requests' time\n",
                journal, records, journal * double(records) / 1e6 / requests * 100);
    std::printf("UI thread processor time per run:  %.1f ms\n", uiCpuMs / kRounds);
    std::printf("UI hand-overs and timers (kept):   %zu\n", handOvers.size());
    std::printf(
        "longest hand-over on the UI thread: %.3f ms processor, %.3f ms wall (goal < 2 ms)\n",
        Percentile(handOverCpu, 1.0), Percentile(handOvers, 1.0));
    std::printf("99th percentile hand-over:         %.3f ms processor, %.3f ms wall\n",
                Percentile(handOverCpu, 0.99), Percentile(handOvers, 0.99));
    std::printf("second writer's wait for the lock: %zu tries, median %.2f ms, 99th %.2f ms, "
                "longest %.2f ms\n",
                waits.size(), Percentile(waits, 0.5), Percentile(waits, 0.99),
                Percentile(waits, 1.0));
    std::printf("peak resident, idle windows:       %.1f MB\n", double(idleKiB) / 1024);
    std::printf("peak resident, after the runs:     %.1f MB\n", double(runKiB) / 1024);
    std::printf("added by the runs:                 %.1f MB   (goal < 15 MB)\n",
                double(runKiB - idleKiB) / 1024);
    return 0;
}
