// The History window's timelines of a whole plant: 1,000 machines over a week of 1,000,000
// changes in the register file. Measured, from the read's start until the strips of both spans
// are painted: the time the window's thread is busy (every event it handles, and the calls made
// on it) and the time it all takes, the store's aggregation on its worker included.
// Goal: both under 200 ms. Under Xvfb or offscreen.
#include "BenchRatios.h"
#include "HistoryBenchSupport.h"
#include "history/TimelineView.h"
#include "jobs/JobRunner.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

BusyClockApplication* g_app = nullptr;

double p99(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

void BM_PlantTimelines(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Dorvik.db"));
    fillHistory(file, static_cast<int>(state.range(0)));
    const MachineStore store(file);
    TimelineView view;
    view.resize(1280, 800);
    view.show();
    std::vector<double> busyMs;
    std::vector<double> totalMs;
    for (auto _ : state) {
        QSignalSpy in(&view, &TimelineView::timelinesIn);
        const qint64 before = g_app->busyNs();
        QElapsedTimer total;
        total.start();
        QElapsedTimer direct;
        direct.start();
        view.read(store, QString());
        const qint64 readNs = direct.nsecsElapsed();
        in.wait(120000);
        view.viewport()->repaint();
        totalMs.push_back(static_cast<double>(total.nsecsElapsed()) / 1e6);
        busyMs.push_back(static_cast<double>(g_app->busyNs() - before + readNs) / 1e6);
        state.SetIterationTime(totalMs.back() / 1e3);
        jobRunner().waitForThreads();
    }
    state.counters["window_p99_ms"] = p99(busyMs);
    state.counters["total_p99_ms"] = p99(totalMs);
    std::printf(
        "Plant timelines of %zu machines over %lld changes: window thread busy p99 %.1f ms, "
        "all of it p99 %.1f ms (goal under 200 ms)\n",
        static_cast<size_t>(view.timelines().rows.size()), static_cast<long long>(state.range(0)),
        p99(busyMs), p99(totalMs));
}

} // namespace

int main(int argc, char** argv)
{
    BusyClockApplication application(argc, argv);
    g_app = &application;
    for (const int changes : {10000, 1000000})
        benchmark::RegisterBenchmark("BM_PlantTimelines", BM_PlantTimelines)
            ->Arg(changes)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    // 10,000 changes already name every device, so the ratio is the history's length alone.
    runWithRatios(&argc, argv,
                  {{"BM_PlantTimelines/1000000/iterations:10/manual_time",
                    "BM_PlantTimelines/10000/iterations:10/manual_time", 20.0}});
    return 0;
}
