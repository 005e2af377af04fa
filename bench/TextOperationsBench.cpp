// SplitByMarker and TextBetween beside a plain std::string_view::find scan that builds the same
// result, on a page of about 1 MB. Prints the time ratio of each pair after the usual table.

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "web/TextOperations.h"

namespace {

// GBK: "今日</td><td class=\"TdNow\">", "<td>1周</td>" and a filler of Chinese bytes.
const std::string todayCell = "\xBD\xF1\xC8\xD5</td><td class=\"TdNow\">";
const std::string weekCell = "<td>1\xD6\xDC</td>";
const std::string cellEnd = "</td>";

constexpr std::size_t pageSize = 1 << 20;
constexpr std::size_t markerCount = 300;

// A page of table cells: markerCount cell ends spread evenly, the index cell near the end so
// that TextBetween has to scan almost the whole page.
const std::string &Page()
{
    static const std::string page = [] {
        const std::string filler = "<a href=\"/s?wd=\xCA\xD6\xBB\xFA\">\xCA\xD6\xBB\xFA\xBD\xF1"
                                   "</a><div class=\"c\"> text &nbsp; 12,345 </div>\n";
        const std::size_t cell = pageSize / markerCount;
        std::string text;
        text.reserve(pageSize + 4096);
        for (std::size_t i = 0; i < markerCount; ++i) {
            const std::size_t end = text.size() + cell - cellEnd.size();
            while (text.size() + filler.size() <= end)
                text += filler;
            text.append(end - text.size(), ' ');
            text += cellEnd;
            if (i == markerCount - 10)
                text += todayCell + "1234" + cellEnd + weekCell;
        }
        return text;
    }();
    return page;
}

fsArray BaselineSplit(std::string_view text, std::string_view marker)
{
    fsArray pieces;
    if (text.empty())
        return pieces;
    std::size_t from = 0;
    for (std::size_t found; (found = text.find(marker, from)) != std::string_view::npos;
         from = found + marker.size())
        pieces.emplace_back(text.substr(from, found - from));
    pieces.emplace_back(text.substr(from));
    return pieces;
}

std::string BaselineBetween(std::string_view text, std::string_view start, std::string_view end)
{
    const std::size_t s = text.find(start);
    const std::size_t e = text.find(end);
    if (s == std::string_view::npos || e == std::string_view::npos || e < s + start.size())
        return {};
    return std::string(text.substr(s + start.size(), e - s - start.size()));
}

void SetBytes(benchmark::State &state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Page().size()));
}

void BM_SplitByMarker(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitByMarker(Page(), cellEnd));
    SetBytes(state);
}

void BM_SplitBaseline(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BaselineSplit(Page(), cellEnd));
    SetBytes(state);
}

void BM_TextBetween(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TextBetween(Page(), todayCell, weekCell));
    SetBytes(state);
}

void BM_BetweenBaseline(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BaselineBetween(Page(), todayCell, weekCell));
    SetBytes(state);
}

BENCHMARK(BM_SplitByMarker)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextBetween)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BetweenBaseline)->Unit(benchmark::kMicrosecond);

// Keeps the mean real time of every benchmark so the pairs can be compared at the end; with
// repetitions the "mean" aggregate is used, since only aggregates may be reported.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Plain text: the table often ends up in a log file.
    RatioReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration) {
                Sum &sum = m_sums[run.run_name.str()];
                sum.time += run.GetAdjustedRealTime();
                ++sum.count;
            } else if (run.aggregate_name == "mean") {
                m_means[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
    }

    void PrintRatio(const std::string &name, const std::string &baseline) const
    {
        const double measured = MeanTime(name);
        const double base = MeanTime(baseline);
        if (measured <= 0 || base <= 0)
            return;
        std::printf("%s / %s ratio: %.2f\n", name.c_str(), baseline.c_str(), measured / base);
    }

private:
    struct Sum
    {
        double time = 0;
        int count = 0;
    };

    double MeanTime(const std::string &name) const
    {
        if (const auto mean = m_means.find(name); mean != m_means.end())
            return mean->second;
        if (const auto sum = m_sums.find(name); sum != m_sums.end() && sum->second.count > 0)
            return sum->second.time / sum->second.count;
        return 0;
    }

    std::map<std::string, Sum> m_sums;
    std::map<std::string, double> m_means;
};

}  // namespace

int main(int argc, char **argv)
{
    // Both sides must agree, or the comparison means nothing.
    if (SplitByMarker(Page(), cellEnd) != BaselineSplit(Page(), cellEnd) ||
        TextBetween(Page(), todayCell, weekCell) != BaselineBetween(Page(), todayCell, weekCell)) {
        std::fprintf(stderr, "baseline and text operations disagree\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    reporter.PrintRatio("BM_SplitByMarker", "BM_SplitBaseline");
    reporter.PrintRatio("BM_TextBetween", "BM_BetweenBaseline");
    return 0;
}
