// The plant wall's paint over 1,000 machines on a 3840 x 2160 screen (the tiles it shows at the
// least size); the goal is one paint in under 16 ms, a frame at 60 Hz. Its baseline is the least
// any paint of that screen costs: filling it with one colour. Also the rebuild after a sweep has
// written every row's cells, which the window does once per paint of the sweep's answers.
// Offscreen unless told otherwise.
#include "BenchRatios.h"
#include "network/PlantWall.h"
#include "ui/MachineFilterModel.h"
#include "ui/MachineGroups.h"
#include "ui/MachineListModel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int Machines = 1000;

struct Plant
{
    Plant()
    {
        for (int i = 0; i < Machines; ++i)
            list.appendRow({QString::number(10010000 + i), QStringLiteral("Machine %1").arg(i),
                            QString::number(i % 256), i % 3 ? QStringLiteral("Online") : QString(),
                            i % 4 ? QStringLiteral("Online") : QStringLiteral("Offline"),
                            QStringLiteral("Online")},
                           {QString(MachineGroups[static_cast<size_t>(i % 5)])});
    }

    MachineListModel list;
    MachineFilterModel shown{&list};
};

const QSize Screen4K(3840, 2160);

void BM_WallPaint4K(benchmark::State& state)
{
    Plant plant;
    PlantWall wall(&plant.shown);
    wall.setTheme(WallTheme::Light);
    wall.resize(Screen4K);
    wall.show();
    QImage image(wall.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        wall.viewport()->render(&image);
    const auto [first, end] = wall.wallLayout().tilesInBand(0, wall.viewport()->height());
    state.counters["tiles_painted"] = end - first;
}

void BM_FillScreen4K(benchmark::State& state)
{
    QImage image(Screen4K, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), wallBackground(WallTheme::Light));
    }
}

// Every row's cells rewritten at once, as a sweep's paint of answers can.
void BM_WallRebuildAfterSweep(benchmark::State& state)
{
    Plant plant;
    PlantWall wall(&plant.shown);
    wall.resize(3840, 2160);
    wall.show();
    bool online = false;
    for (auto _ : state) {
        online = !online;
        std::vector<MachineListModel::RowUpdate> updates;
        for (int row = 0; row < Machines; ++row) {
            MachineListModel::RowUpdate update(row);
            update.cells[MachineListModel::CPU] =
                online ? QStringLiteral("Online") : QStringLiteral("Offline");
            updates.push_back(std::move(update));
        }
        plant.list.updateRows(std::move(updates));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::RegisterBenchmark("BM_WallPaint4K", BM_WallPaint4K)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FillScreen4K", BM_FillScreen4K)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_WallRebuildAfterSweep", BM_WallRebuildAfterSweep)
        ->Unit(benchmark::kMillisecond);
    runWithRatios(&argc, argv, {{"BM_WallPaint4K", "BM_FillScreen4K", 20.0}});
    std::printf("goal: one paint of the wall in under 16 ms\n");
    return 0;
}
