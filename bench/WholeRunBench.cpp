// A whole two-engine run (depth 3, filter off, interval 0) against the practice site, beside the
// same requests made back to back by a minimal client, in several rounds that take turns so both
// see the same machine. Prints the run's cost over that of its requests (medians of the rounds),
// how long the UI thread spends on one hand-over from a worker, and the memory the runs add to
// the idle window.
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
#include "bench/RequestsAlone.h"
#include "bench/ResidentMemory.h"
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

    PracticeSiteProcess site(QStringLiteral(PRACTICE_SITE), kGraphSeed);
    if (!site.IsServing()) {
        std::fprintf(stderr, "the practice site did not start: %s\n", site.Banner().constData());
        return 1;
    }
    const Sites &sites = site.SitesServed();

    const QString typed = QStringLiteral("手机");
    const ExpectedRun expected = ExpectRun(PracticeGraph(kGraphSeed), *ToGbk(typed), 3, false);

    // The run is kept in a library of its own, as every run of the window is.
    const QTemporaryDir libraryDir;
    TForm1 form(sites, libraryDir.filePath(QStringLiteral("library.sqlite")));
    form.show();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    const long idleKiB = ProcessStatusKiB("VmHWM");
    form.findChild<QLineEdit *>(QStringLiteral("lbledt_key"))->setText(typed);
    form.findChild<QLineEdit *>(QStringLiteral("lbledt_depth"))->setText(QStringLiteral("3"));
    form.findChild<QCheckBox *>(QStringLiteral("ckb_lost"))->setChecked(false);
    form.findChild<QCheckBox *>(QStringLiteral("ckb_sogou"))->setChecked(true);
    auto *start = form.findChild<QPushButton *>(QStringLiteral("Button1"));
    app.handOvers.clear();
    app.handOverCpu.clear();

    std::vector<double> runSeconds;
    std::vector<double> requestSeconds;
    double uiCpuMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The run ends when Start comes back; the loop sleeps until then, as the program's does.
        QEventLoop runLoop;
        EnabledWatch runEnd(start, &runLoop);
        QElapsedTimer runTimer;
        const double cpuStart = ThreadCpuMs();
        runTimer.start();
        start->click();
        runLoop.exec();
        runSeconds.push_back(double(runTimer.nsecsElapsed()) / 1e9);
        uiCpuMs += ThreadCpuMs() - cpuStart;
        requestSeconds.push_back(RequestsAloneSeconds(expected.requests, sites));
    }
    const long runKiB = ProcessStatusKiB("VmHWM");
    site.Stop();

    const double run = Percentile(runSeconds, 0.5);
    const double requests = Percentile(requestSeconds, 0.5);
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round)
        ratios.push_back(runSeconds[std::size_t(round)] / requestSeconds[std::size_t(round)]);
    std::printf("requests made by the run:          %zu\n", expected.requests.size());
    std::printf("rounds:                            %d\n", kRounds);
    std::printf("whole run (median):                %.3f s\n", run);
    std::printf("the same requests back to back:    %.3f s\n", requests);
    std::printf("run / requests alone:              %.2f   (goal <= 1.10; rounds %.2f to %.2f)\n",
                run / requests, Percentile(ratios, 0), Percentile(ratios, 1.0));
    std::printf("UI thread processor time per run:  %.1f ms\n", uiCpuMs / kRounds);
    std::printf("UI hand-overs and timers:          %zu\n", app.handOvers.size());
    std::printf(
        "longest hand-over on the UI thread: %.3f ms processor, %.3f ms wall (goal < 2 ms)\n",
        Percentile(app.handOverCpu, 1.0), Percentile(app.handOvers, 1.0));
    std::printf("99th percentile hand-over:         %.3f ms processor, %.3f ms wall\n",
                Percentile(app.handOverCpu, 0.99), Percentile(app.handOvers, 0.99));
    std::printf("peak resident, idle window:        %.1f MB\n", double(idleKiB) / 1024);
    std::printf("peak resident, after the runs:     %.1f MB\n", double(runKiB) / 1024);
    std::printf("added by the runs:                 %.1f MB   (goal < 15 MB)\n",
                double(runKiB - idleKiB) / 1024);
    return 0;
}
