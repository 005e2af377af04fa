// The related-search map of a depth-3 two-engine run: its layout from the records, and the view
// drawing it and placing its labels, offscreen, at 1,211 keywords (ten a page, as Baidu lists
// them) and at 8,521 (twenty a page).

#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/RelatedMapView.h"
#include "tests/app/DenseMapRun.h"

namespace {

void LayOut(benchmark::State &state)
{
    const std::vector<MapRecord> records = DenseMapRun(int(state.range(0)), 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(LayOutRelatedMap(QStringLiteral("手机"), records));
    state.counters["keywords"] = double(records.size());
}
BENCHMARK(LayOut)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The benchmark's run, `fanOut` keywords a page, in a view of a window's size, shown once.
struct ShownMap
{
    explicit ShownMap(int fanOut)
        : map(LayOutRelatedMap(QStringLiteral("手机"), DenseMapRun(fanOut, 100)))
    {
        view.resize(1100, 760);
        view.show();
        view.Show(map);
        QCoreApplication::processEvents();
    }

    RelatedMap map;
    RelatedMapView view;
};

// Showing the map lays out its items and fits it in view; the labels are placed once the view
// has its size.
void ShowInView(benchmark::State &state)
{
    ShownMap shown(int(state.range(0)));
    for (auto _ : state) {
        shown.view.Show(shown.map);
        QCoreApplication::processEvents();
    }
    state.counters["keywords"] = double(shown.map.nodes.size());
}
BENCHMARK(ShowInView)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// One step of the wheel: the scale, and every label placed again.
void ZoomStep(benchmark::State &state)
{
    ShownMap shown(int(state.range(0)));
    bool in = true;
    for (auto _ : state) {
        shown.view.Zoom(in ? 1.25 : 0.8);
        in = !in;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(ZoomStep)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
