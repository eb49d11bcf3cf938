// Typing into the main window's filter while the window works in the background (Ping all, the
// watch of the plant, an import of 10,000 machines): the time from each key event to the next paint
// of the machine list, at the 99th percentile, with the same typing in the idle window as the
// baseline. The window is the real program's, started over a register of 1,000 machines. Nothing is
// probed: the sweep's probe is a stand-in that answers after a short wait on the worker, as a
// silent device keeps a worker busy. Run it under Xvfb or offscreen.
#include "BenchRatios.h"
#include "WindowTyping.h"
#include "app/GuardedApplication.h"
#include "app/PlantWatchControl.h"
#include "jobs/JobRunner.h"
#include "network/EchoProbe.h"
#include "network/PingAllCommand.h"
#include "register/CsvExchange.h"
#include "settings/GlobalSettings.h"
#include "ui/MachineListModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int SweptMachines = 1000;
constexpr int Keystrokes = 200;
constexpr std::chrono::milliseconds KeystrokeGap{30};
constexpr std::chrono::milliseconds ProbeWait{20};
constexpr int ImportRecords = 10000;
constexpr std::chrono::milliseconds ImportKeystrokeGap{5};

BenchWindow* g_window = nullptr;

void report(benchmark::State& state, const char* during, const TypingFigures& figures)
{
    const double p99 = percentile(figures.keyToPaintMs, 0.99);
    state.SetIterationTime(p99 / 1e3);
    state.counters["p50_ms"] = percentile(figures.keyToPaintMs, 0.5);
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = percentile(figures.keyToPaintMs, 1.0);
    std::printf("keystroke to repaint %s, 99th percentile of %zu keystrokes: %.1f ms (goal under "
                "50 ms)%s\n",
                during, figures.keyToPaintMs.size(), p99,
                figures.workRanThroughout ? "" : "; typing stopped when the work ended");
}

void typeWhile(benchmark::State& state, const char* during, std::chrono::milliseconds gap,
               const BackgroundWork& work)
{
    // How often views and filters were told that the list changed: the work they redo.
    int listChanges = 0;
    const QMetaObject::Connection counting =
        QObject::connect(g_window->root()->machines(), &MachineListModel::dataChanged,
                         [&listChanges] { ++listChanges; });
    for (auto _ : state)
        report(state, during, typeIntoFilter(*g_window->root(), work, Keystrokes, gap));
    QObject::disconnect(counting);
    state.counters["list_changes"] = listChanges;
}

void BM_TypingIdle(benchmark::State& state)
{
    typeWhile(state, "in the idle window", KeystrokeGap, {});
}

// Ping all of every machine, the probes answering every other time.
void BM_TypingDuringPingAll(benchmark::State& state)
{
    MainWindow* root = g_window->root();
    auto* pingAll = root->findChild<PingAllCommand*>();
    pingAll->setProbe([](const QString& address) {
        std::this_thread::sleep_for(ProbeWait);
        return address.endsWith(u'1');
    });
    typeWhile(state, "during Ping all of 1,000 machines", KeystrokeGap,
              {[root] { root->pingAllAction->trigger(); },
               [pingAll] {
                   return pingAll->isRunning();
               }});
    pingAll->cancel();
}

// View > "Watch the plant" every second, every CPU changing its state each round: the cells
// repainted and a thousand changes stored a round.
void BM_TypingDuringWatch(benchmark::State& state)
{
    MainWindow* root = g_window->root();
    auto* control = root->findChild<PlantWatchControl*>();
    GlobalSettings& settings = g_window->app().global_settings();
    settings.setInteger(SettingKey::WatchPeriod, 1);
    settings.setInteger(SettingKey::WatchNotices, 0);
    std::atomic<int> probes{0};
    setProbeInUse([&probes](const QString& address) {
        std::this_thread::sleep_for(ProbeWait);
        const bool evenRound = (probes++ / (3 * SweptMachines)) % 2 == 0;
        return address.endsWith(u'1') == evenRound;
    });
    QAction* watch = control->watchAction();
    typeWhile(state, "during the watch of 1,000 machines", KeystrokeGap,
              {[watch] { watch->setChecked(true); },
               [watch] {
                   return watch->isChecked();
               }});
    // The changes seen are stored before the next run starts.
    QSignalSpy stopped(control->watch(), &PlantWatch::stopped);
    watch->setChecked(false);
    if (!QTest::qWaitFor([&stopped] { return !stopped.isEmpty(); }, 30000))
        state.SkipWithError("the watch did not stop within 30 s");
    setProbeInUse({});
}

// A file of 10,000 new machines, numbered from `first`.
bool writeImportFile(const QString& path, int first)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("DrawingNr,Name,ipAdres,Extra1,Extra2,Extra3,Tags,SlaveNumber\n");
    for (int i = 0; i < ImportRecords; ++i)
        file.write(QStringLiteral("%1,Imported %2,%3,,,,Cold,%4\n")
                       .arg(first + i)
                       .arg(i)
                       .arg(i % 256)
                       .arg(i % 10)
                       .toUtf8());
    return file.flush();
}

// File > Import from csv of 10,000 new machines as the window runs it: a job, then the list
// read again in the background. It is soon over, so the keystrokes follow each other closely.
void BM_TypingDuringImport(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("plant.csv"));
    if (!writeImportFile(file, 90000000)) {
        state.SkipWithError("the CSV file cannot be written");
        return;
    }
    DorvikApplication& app = g_window->app();
    typeWhile(state, "during an import of 10,000 machines", ImportKeystrokeGap,
              {[&app, file] {
                   jobRunner().start(importJob(app.store(), 1, file, [&app] { app.load_data(); }));
               },
               [] {
                   return !jobRunner().jobs().isEmpty();
               }});
    while (!jobRunner().jobs().isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A development run: no update check, and none reaches out if one were made.
    qputenv("DORVIK_UPDATE_URL", "http://127.0.0.1:1");
    GuardedApplication application(argc, argv);
    BenchWindow window(SweptMachines);
    if (!window.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(window.error()));
        return 1;
    }
    g_window = &window;

    benchmark::RegisterBenchmark("BM_TypingIdle", BM_TypingIdle)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_TypingDuringPingAll", BM_TypingDuringPingAll)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_TypingDuringWatch", BM_TypingDuringWatch)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_TypingDuringImport", BM_TypingDuringImport)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    runWithRatios(&argc, argv,
                  {{"BM_TypingDuringPingAll/iterations:1/manual_time",
                    "BM_TypingIdle/iterations:1/manual_time", 3.0},
                   {"BM_TypingDuringWatch/iterations:1/manual_time",
                    "BM_TypingIdle/iterations:1/manual_time", 3.0},
                   {"BM_TypingDuringImport/iterations:1/manual_time",
                    "BM_TypingIdle/iterations:1/manual_time", 3.0}});
    return 0;
}
