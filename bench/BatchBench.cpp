// A batch of 100 seeds (both engines, depth 2, the other settings at their defaults) run in this
// process against the practice site, beside the same requests made back to back by a minimal
// client and by the program's own client (which tells the requests' cost from that of the batch
// around them), and the same batch without the library, in rounds that take turns so all see the
// same machine. Prints the batch's cost over that of its requests with and without the library
// (medians of the rounds), how long a second writer on the library waits for its lock, and the
// peak resident memory as each tenth seed of the first batch ends, read from /proc/self/status
// the moment the batch writes that seed's end line, so that growth with the number of seeds
// shows. VORNIX_BENCH_LIBRARY keeps the seeds in a PostgreSQL server's library instead
// (BenchLibrary.h).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include "batch/BatchMode.h"
#include "bench/BenchLibrary.h"
#include "bench/JournalCost.h"
#include "bench/RequestsAlone.h"
#include "bench/ResidentMemory.h"
#include "bench/SecondWriter.h"
#include "crawl/GbkText.h"
#include "e2e/ExpectedRun.h"
#include "e2e/PracticeSiteProcess.h"

namespace {

constexpr std::uint32_t kGraphSeed = 7;
constexpr std::size_t kSeeds = 100;
constexpr int kDepth = 2;
constexpr int kEveryNthSeed = 10;
constexpr int kRounds = 3;

struct Memory
{
    long peakKiB;
    long residentKiB;
};

// The batch's progress stream: notes the memory as every tenth seed's end line arrives and
// passes on only the lines that report a failure.
class SeedEndWatch : public QIODevice
{
public:
    SeedEndWatch() { open(QIODevice::WriteOnly); }

    std::map<int, Memory> atSeedEnd;

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        m_pending += QString::fromUtf8(data, size);
        for (qsizetype end; (end = m_pending.indexOf(QLatin1Char('\n'))) >= 0;) {
            Note(m_pending.left(end));
            m_pending.remove(0, end + 1);
        }
        return size;
    }

private:
    void Note(const QString &line)
    {
        static const QRegularExpression seedEnd(
            QStringLiteral("^seed (\\d+) of \\d+: .* lines found, "));
        const QRegularExpressionMatch match = seedEnd.match(line);
        if (!match.hasMatch()) {
            if (!line.endsWith(QStringLiteral(": started")))
                std::fprintf(stderr, "%s\n", qPrintable(line));
            return;
        }
        const int seed = match.captured(1).toInt();
        if (seed % kEveryNthSeed == 0)
            atSeedEnd[seed] = {ProcessStatusKiB("VmHWM"), ProcessStatusKiB("VmRSS")};
    }

    QString m_pending;
};

// Distinct keywords of the practice graph, as GBK bytes, gathered from the hints of the
// keywords found so far.
std::vector<std::string> SeedKeywords(const PracticeGraph &graph)
{
    std::vector<std::string> seeds;
    QSet<QByteArray> seen;
    std::vector<std::string> sources{*ToGbk(QStringLiteral("手机"))};
    for (std::size_t next = 0; next < sources.size() && seeds.size() < kSeeds; ++next) {
        for (const std::string &hint : graph.Hints(sources[next])) {
            if (seeds.size() == kSeeds)
                break;
            if (!seen.contains(QByteArray::fromStdString(hint))) {
                seen.insert(QByteArray::fromStdString(hint));
                seeds.push_back(hint);
                sources.push_back(hint);
            }
        }
    }
    return seeds;
}

double Mb(long kib)
{
    return double(kib) / 1024;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    // The random graph, the workload these figures have always been measured on.
    PracticeSiteProcess site(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                             {QStringLiteral("--random-words")});
    if (!site.IsServing()) {
        std::fprintf(stderr, "the practice site did not start: %s\n", site.Banner().constData());
        return 1;
    }
    const Sites &sites = site.SitesServed();
    qputenv("VORNIX_BAIDU_HOST", QByteArray::fromStdString(sites.baiduHost));
    qputenv("VORNIX_INDEX_HOST", QByteArray::fromStdString(sites.indexHost));
    qputenv("VORNIX_SOGOU_HOST", QByteArray::fromStdString(sites.sogouHost));

    const PracticeGraph graph(kGraphSeed, PracticeWords::Random);
    const std::vector<std::string> keywords = SeedKeywords(graph);
    if (keywords.size() != kSeeds) {
        std::fprintf(stderr, "the practice graph gave only %zu seeds\n", keywords.size());
        return 1;
    }
    QTemporaryDir dir;
    QFile seedFile(dir.filePath(QStringLiteral("seeds.txt")));
    std::vector<ExpectedRun::Request> requests;
    std::size_t results = 0;
    if (!seedFile.open(QIODevice::WriteOnly))
        return 1;
    for (const std::string &keyword : keywords) {
        seedFile.write((FromGbk(keyword) + QLatin1Char('\n')).toUtf8());
        const ExpectedRun expected = ExpectRun(graph, keyword, kDepth, true);
        requests.insert(requests.end(), expected.requests.begin(), expected.requests.end());
        // A row for every keyword found, listed or not.
        results += 1 + expected.baiduResults.size() + expected.sogouResults.size() +
            std::size_t(expected.baiduUnlisted + expected.sogouUnlisted);
    }
    seedFile.close();

    BatchOptions options;
    options.seedsFile = seedFile.fileName();
    options.outDir = dir.filePath(QStringLiteral("out"));
    options.depth = kDepth;
    options.engines = {Engine::Baidu, Engine::Sogou};
    options.overwrite = true;  // each round replaces the one before
    // Every seed is kept in a library, as a batch does unless told not to; each round also runs
    // the batch without it, to see what keeping costs.
    options.library = BenchLibrary(dir.filePath(QStringLiteral("library.sqlite")));

    // Unmeasured, so that the first round does not pay for the site's start.
    RequestsAloneSeconds(requests, sites);
    std::vector<double> batchSeconds;
    std::vector<double> requestSeconds;
    std::vector<double> clientSeconds;
    std::vector<double> bareSeconds;
    std::map<int, Memory> firstBatchMemory;
    // One batch; its time, or a negative one when it went wrong.
    const auto batchOnce = [&](bool kept, std::map<int, Memory> &memory) {
        options.keepInLibrary = kept;
        SeedEndWatch watch;
        QTextStream progress(&watch);
        const auto start = std::chrono::steady_clock::now();
        const int status = RunBatch(options, progress);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QFile csv(dir.filePath(QStringLiteral("out/results.csv")));
        const qsizetype rows = csv.open(QIODevice::ReadOnly) ? csv.readAll().count('\n') - 1 : -1;
        if (status != 0 || rows != qsizetype(results) ||
            watch.atSeedEnd.size() != kSeeds / kEveryNthSeed) {
            std::fprintf(stderr, "the batch went wrong: status %d, %lld CSV rows of %zu\n", status,
                         static_cast<long long>(rows), results);
            return -1.0;
        }
        memory = watch.atSeedEnd;
        return seconds;
    };
    SecondWriter secondWriter(options.library);
    for (int round = 0; round < kRounds; ++round) {
        std::map<int, Memory> memory;
        batchSeconds.push_back(batchOnce(true, memory));
        if (round == 0)
            firstBatchMemory = memory;
        requestSeconds.push_back(RequestsAloneSeconds(requests, sites));
        clientSeconds.push_back(ProgramClientSeconds(requests, sites));
        bareSeconds.push_back(batchOnce(false, memory));
        if (batchSeconds.back() < 0 || bareSeconds.back() < 0)
            return 1;
    }
    secondWriter.Stop();
    const long peakAfterRounds = ProcessStatusKiB("VmHWM");
    site.Stop();

    const double batch = Median(batchSeconds);
    const double requestsAlone = Median(requestSeconds);
    const double bare = Median(bareSeconds);
    std::vector<double> ratios;
    std::vector<double> bareRatios;
    for (int round = 0; round < kRounds; ++round) {
        ratios.push_back(batchSeconds[std::size_t(round)] / requestSeconds[std::size_t(round)]);
        bareRatios.push_back(bareSeconds[std::size_t(round)] / requestSeconds[std::size_t(round)]);
    }
    std::vector<double> waits = secondWriter.Waits();
    std::sort(waits.begin(), waits.end());
    const Memory first = firstBatchMemory.at(kEveryNthSeed);
    const Memory last = firstBatchMemory.at(int(kSeeds));
    std::printf("seeds, depth, engines:                %zu, %d, both\n", kSeeds, kDepth);
    std::printf("requests made by a batch:             %zu\n", requests.size());
    std::printf("CSV rows written by a batch:          %zu\n", results);
    std::printf("rounds:                               %d\n", kRounds);
    std::printf("batch wall time (median):             %.3f s   (rounds", batch);
    for (const double seconds : batchSeconds)
        std::printf(" %.3f", seconds);
    std::printf(")\n");
    std::printf("the same requests back to back:       %.3f s   (rounds", requestsAlone);
    for (const double seconds : requestSeconds)
        std::printf(" %.3f", seconds);
    std::printf(")\n");
    std::printf("the same by the program's client:     %.3f s   (rounds", Median(clientSeconds));
    for (const double seconds : clientSeconds)
        std::printf(" %.3f", seconds);
    std::printf(")\n");
    std::printf("batch without the library (median):   %.3f s   (rounds", bare);
    for (const double seconds : bareSeconds)
        std::printf(" %.3f", seconds);
    std::printf(")\n");
    std::printf(
        "batch / requests alone:               %.2f   (goal <= 1.10; rounds %.2f to %.2f)\n",
        batch / requestsAlone, *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()));
    std::printf("without the library / requests alone: %.2f   (rounds %.2f to %.2f)\n",
                bare / requestsAlone, *std::min_element(bareRatios.begin(), bareRatios.end()),
                *std::max_element(bareRatios.begin(), bareRatios.end()));
    std::printf("cost of keeping:                      %+.1f %%\n", (batch / bare - 1) * 100);
    const double journal = JournalMicrosPerRecord();
    std::printf("journal, per record handed over:      %.2f us; for the batch's %zu rows %.1f %% "
                "of the requests' time\n",
                journal, results, journal * double(results) / 1e6 / requestsAlone * 100);
    if (!waits.empty()) {
        std::printf("second writer's wait for the lock:    %zu tries, median %.2f ms, 99th %.2f "
                    "ms, longest %.2f ms\n",
                    waits.size(), waits[waits.size() / 2], waits[waits.size() * 99 / 100],
                    waits.back());
    }
    std::printf("peak resident after seed %3d:         %.1f MB\n", kEveryNthSeed,
                Mb(first.peakKiB));
    std::printf("peak resident after seed %3zu:         %.1f MB\n", kSeeds, Mb(last.peakKiB));
    std::printf("grown between the two:                %.1f MB   (goal < 5 MB)\n",
                Mb(last.peakKiB - first.peakKiB));
    std::printf("peak resident after all %d batches:    %.1f MB\n", kRounds, Mb(peakAfterRounds));
    std::printf("first batch, peak / resident after every tenth seed (MB):\n");
    for (const auto &[seed, memory] : firstBatchMemory)
        std::printf("  %3d: %.1f / %.1f\n", seed, Mb(memory.peakKiB), Mb(memory.residentKiB));
    return 0;
}
