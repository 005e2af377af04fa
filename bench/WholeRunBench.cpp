// A whole two-engine run (depth 3, filter off, interval 0) against the practice site, beside the
// same requests made back to back by a minimal client. Prints the run's cost over that of its
// requests, how long the UI thread spends on one hand-over from a worker, and the memory the
// run adds to the idle window.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include "ExpectedRun.h"
#include "GbkText.h"
#include "PracticeSiteProcess.h"
#include "Sites.h"
#include "Unit1.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kGraphSeed = 7;

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times every call that a worker hands to the UI thread: the wall time, which includes being
// preempted on a busy machine, and the UI thread's own processor time.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::MetaCall || receiver != this)
            return QApplication::notify(receiver, event);
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        const bool result = QApplication::notify(receiver, event);
        handOverCpu.push_back(ThreadCpuMs() - cpuStart);
        handOvers.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return result;
    }

    std::vector<double> handOvers;
    std::vector<double> handOverCpu;
};

long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// One connection per request, as the program makes them, and nothing else; the addresses are
// looked up before the clock starts.
double RequestsAloneSeconds(const ExpectedRun &run, const Sites &sites)
{
    using Site = ExpectedRun::Request::Site;
    asio::io_context ioc;
    asio::ip::tcp::resolver resolver(ioc);
    std::map<Site, std::pair<std::string, asio::ip::tcp::resolver::results_type>> hosts;
    for (const auto &[site, setting] : {std::pair{Site::Baidu, sites.baiduHost},
                                        std::pair{Site::Index, sites.indexHost},
                                        std::pair{Site::Sogou, sites.sogouHost}}) {
        const auto colon = setting.rfind(':');
        hosts[site] = {setting, resolver.resolve(setting.substr(0, colon), setting.substr(colon + 1))};
    }
    const auto start = Clock::now();
    for (const auto &request : run.requests) {
        const auto &[host, endpoints] = hosts[request.site];
        beast::tcp_stream stream(ioc);
        stream.connect(endpoints);
        http::request<http::empty_body> get(http::verb::get, request.target, 11);
        get.set(http::field::host, host);
        http::write(stream, get);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(boost::none);
        http::read(stream, buffer, parser);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

} // namespace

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

    TForm1 form(sites);
    form.show();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    const long idleKiB = PeakResidentKiB();
    form.findChild<QLineEdit *>(QStringLiteral("lbledt_key"))->setText(typed);
    form.findChild<QLineEdit *>(QStringLiteral("lbledt_depth"))->setText(QStringLiteral("3"));
    form.findChild<QCheckBox *>(QStringLiteral("ckb_lost"))->setChecked(false);
    form.findChild<QCheckBox *>(QStringLiteral("ckb_sogou"))->setChecked(true);
    auto *start = form.findChild<QPushButton *>(QStringLiteral("Button1"));
    app.handOvers.clear();
    app.handOverCpu.clear();

    QElapsedTimer runTimer;
    runTimer.start();
    start->click();
    while (!start->isEnabled())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double runSeconds = double(runTimer.nsecsElapsed()) / 1e9;
    const long runKiB = PeakResidentKiB();

    const double requestSeconds = RequestsAloneSeconds(expected, sites);
    site.Stop();

    std::printf("requests made by the run:          %zu\n", expected.requests.size());
    std::printf("whole run:                         %.3f s\n", runSeconds);
    std::printf("the same requests back to back:    %.3f s\n", requestSeconds);
    std::printf("run / requests alone:              %.2f   (goal <= 1.10)\n",
                runSeconds / requestSeconds);
    std::printf("UI hand-overs:                     %zu\n", app.handOvers.size());
    std::printf("longest hand-over on the UI thread: %.3f ms processor, %.3f ms wall (goal < 2 ms)\n",
                Percentile(app.handOverCpu, 1.0), Percentile(app.handOvers, 1.0));
    std::printf("99th percentile hand-over:         %.3f ms processor, %.3f ms wall\n",
                Percentile(app.handOverCpu, 0.99), Percentile(app.handOvers, 0.99));
    std::printf("peak resident, idle window:        %.1f MB\n", double(idleKiB) / 1024);
    std::printf("peak resident, after the run:      %.1f MB\n", double(runKiB) / 1024);
    std::printf("added by the run:                  %.1f MB   (goal < 15 MB)\n",
                double(runKiB - idleKiB) / 1024);
    return 0;
}
