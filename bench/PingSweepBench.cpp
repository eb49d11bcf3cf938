// "Ping all" of a plant of 100 machines (300 devices) side by side with fping over the same
// 300 addresses, once with every device silent and once with every device answering, the
// sweep alone by each echo method, and the longest stall of the thread that runs the sweep. Probes
// go only into a plant network built inside a private network namespace: run it as root under
// tests/run-isolated.
#include "BenchRatios.h"
#include "PlantNetwork.h"
#include "app/AppPaths.h"
#include "network/EchoMethod.h"
#include "network/EchoProbe.h"
#include "network/Prober.h"
#include "network/ReachabilitySweep.h"
#include "register/MachineListLoading.h"
#include "register/MachineStore.h"
#include "ui/MachineListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <numeric>

namespace {

constexpr int Machines = 100;

QStringList plantAddresses()
{
    QStringList addresses;
    for (int octet = 1; octet <= Machines; ++octet) {
        for (int host = 1; host <= 3; ++host)
            addresses << QStringLiteral("172.17.%1.%2").arg(octet).arg(host);
    }
    return addresses;
}

// A data folder of dorvik-cli's own with the plant's 100 machines, slave number 0.
struct Register
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString storeFile;

    Register()
    {
        // Changes only this copy of the environment. The same copy resolves the paths here and is
        // later given to the child process, so both work from the same temporary folder.
        environment.insert(QStringLiteral("LOCALAPPDATA"), home.path());
        const AppPaths paths = AppPaths::resolve(QStringLiteral(DORVIK_BUNDLE_DIR), environment);
        // The folder has to exist before the store creates its file in it.
        QDir().mkpath(paths.DataPath);
        storeFile = paths.storeFile();
        MachineStore store(storeFile);
        store.FirstStartSql();
        for (int octet = 1; octet <= Machines; ++octet)
            store.InsertMachine(QString::number(10000 + octet), QStringLiteral("Machine"),
                                QString::number(octet), QVariant::fromValue<qint64>(1), {}, {}, {},
                                QStringLiteral("Cold"), QVariant::fromValue<qint64>(0));
    }
};

// Points at a local of main, so it is valid only while the benchmarks run from there.
Register* g_register = nullptr;
std::unique_ptr<PlantNetwork> g_plant;
// Goes from false to true once and never back.
bool g_answering = false;

// The silent runs come first; the first answering run puts every device up.
bool setAnswering(benchmark::State& state, bool answering)
{
    // Nothing to do when the plant is already in the wanted state, so the 300 addresses are set up
    // once and not per benchmark. On false the state already carries an error, and the caller must
    // return without entering its loop.
    if (answering == g_answering)
        return true;
    if (!answering) {
        state.SkipWithError("silent runs must come before answering ones");
        return false;
    }
    for (const QString& address : plantAddresses()) {
        if (!g_plant->answer(address)) {
            state.SkipWithError(qPrintable(g_plant->error()));
            return false;
        }
    }
    // Set only after every address was accepted. If one fails, the flag stays false and the next
    // answering benchmark starts again from the first address.
    g_answering = true;
    return true;
}

// Times a program from its start to its exit, including the loading of the program. Setting up the
// QProcess object comes before the clock and is not counted.
void timeProcess(benchmark::State& state, const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment)
{
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        // Discarding the output keeps the reading of a pipe out of the measured time.
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        process.start(program, arguments);
        // Also false when the program could not be started. Otherwise it waits up to two minutes.
        // The exit code is not looked at, because fping reports silent addresses through a
        // non-zero one.
        if (!process.waitForFinished(120000)) {
            state.SkipWithError("did not finish");
            return;
        }
        // The library expects seconds, hence the division of nanoseconds by 1e9.
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}

void BM_DorvikPingAll(benchmark::State& state, bool answering)
{
    if (!setAnswering(state, answering))
        return;
    timeProcess(state, QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-cli"),
                {QStringLiteral("ping-all")}, g_register->environment);
}

void BM_Fping(benchmark::State& state, bool answering)
{
    if (!setAnswering(state, answering))
        return;
    // One probe per address, a 500 ms wait for its reply, no retry, and only a summary as output.
    timeProcess(state, QStringLiteral("fping"),
                QStringList{QStringLiteral("-c1"), QStringLiteral("-t500"), QStringLiteral("-r0"),
                            QStringLiteral("-q")} +
                    plantAddresses(),
                g_register->environment);
}

// The prober's sweep of the plant in this process, by one echo method, without the start of a
// program and its register around it.
void BM_EchoSweep(benchmark::State& state, EchoMethod method)
{
    // Holds for the whole process, so it is cleared again after the loop; otherwise later
    // benchmarks would inherit this method. The plant's state is not set here: the sweep meets
    // whatever the benchmarks run before it left, which in registration order is its own phase.
    setEchoMethodInUse(method);
    std::vector<ProbeMachine> machines;
    for (int octet = 1; octet <= Machines; ++octet)
        machines.push_back(ProbeMachine{
            static_cast<quint64>(octet), QString::number(octet), QString::number(octet),
            StoredReachability{QStringLiteral("Cold"), QVariant::fromValue<qint64>(0)}});
    int answered = 0;
    for (auto _ : state) {
        Prober prober(&EchoAddress);
        QEventLoop loop;
        QObject::connect(&prober, &Prober::finished, &loop, &QEventLoop::quit);
        QObject::connect(&prober, &Prober::answered,
                         [&](const ProbeAnswer& answer) { answered += answer.reachable; });
        QElapsedTimer clock;
        clock.start();
        prober.start(machines);
        // The sweep may be over when start returns. Its finished signal would then have reached a
        // loop that was not yet running, where quit has no effect, and exec would never return.
        if (prober.isRunning())
            loop.exec();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    setEchoMethodInUse(std::nullopt);
    // The average per sweep: 900 answers in 3 iterations give 300, the full plant.
    state.counters["answered"] = answered / static_cast<double>(state.iterations());
}

// The sweep as the window runs it, with a 1 ms timer on the same thread: the longest gap
// between two of its ticks is the longest time that thread could not handle input.
void BM_WindowThreadStall(benchmark::State& state, bool answering)
{
    if (!setAnswering(state, answering))
        return;
    MachineListModel list;
    MachineStore store(g_register->storeFile);
    double longestMs = 0;
    for (auto _ : state) {
        // Reloads the list from the store, so that each sweep starts from stored values and not
        // from the previous sweep's results.
        loadMachineList(list, store);
        ReachabilitySweep sweep(&list, store, &EchoAddress);
        QEventLoop loop;
        QObject::connect(&sweep, &ReachabilitySweep::finished, &loop, &QEventLoop::quit);
        QElapsedTimer sinceTick;
        qint64 longestNs = 0;
        QTimer tick;
        // A coarse timer may shift its ticks, which would blur gaps of a few milliseconds.
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestNs = std::max(longestNs, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        tick.start(1);
        std::vector<int> rows(static_cast<size_t>(list.rowCount()));
        // Selects every row: 0, 1, 2 and so on up to the last.
        std::iota(rows.begin(), rows.end(), 0);
        // Started only now, so that building the rows is not counted as a stall.
        sinceTick.start();
        sweep.start(rows);
        // Records the time spent inside start itself, which is the only reading if the sweep ends
        // there and the loop never runs. The clock is not restarted, so the first tick's gap
        // includes that time too: 12 ms in start and a tick 1 ms later count as 13 ms.
        longestNs = std::max(longestNs, sinceTick.nsecsElapsed());
        if (sweep.isRunning())
            loop.exec();
        longestMs = std::max(longestMs, static_cast<double>(longestNs) / 1e6);
    }
    state.counters["longest_stall_ms"] = longestMs;
    std::printf("longest stall of the sweep's thread, devices %s: %.1f ms (goal under 50 ms)\n",
                answering ? "answering" : "silent", longestMs);
}

// Registers one phase's benchmarks, with the phase at the end of the name. The ping-all run comes
// first and switches the plant for the echo sweeps that follow it.
void registerPhase(const char* phase, bool answering)
{
    const std::string suffix = std::string("/") + phase;
    benchmark::RegisterBenchmark(("BM_DorvikPingAll" + suffix).c_str(), BM_DorvikPingAll, answering)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark(("BM_Fping" + suffix).c_str(), BM_Fping, answering)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    for (const EchoMethod method : {EchoMethod::IcmpSocket, EchoMethod::RawSocket})
        benchmark::RegisterBenchmark(
            ("BM_EchoSweep/" + echoMethodName(method).toStdString() + suffix).c_str(), BM_EchoSweep,
            method)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    // No manual time here, because the result is the counter and not the duration of an iteration.
    benchmark::RegisterBenchmark(("BM_WindowThreadStall" + suffix).c_str(), BM_WindowThreadStall,
                                 answering)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString reason = PlantNetwork::unavailableReason();
    if (!reason.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("fping")).isEmpty()) {
        std::fprintf(stderr, "needs fping (Debian's fping package)\n");
        return 1;
    }
    g_plant = std::make_unique<PlantNetwork>();
    if (!g_plant->error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(g_plant->error()));
        return 1;
    }
    // The plant's namespace grants ICMP datagram sockets, so that both socket methods run.
    QFile pingGroups(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
    // Opens the range to all group ids. It is written after the plant was built, so that it
    // applies to the plant's namespace.
    if (!pingGroups.open(QIODevice::WriteOnly) || pingGroups.write("0 2147483647") <= 0) {
        std::fprintf(stderr, "cannot grant ICMP datagram sockets in the plant's namespace\n");
        return 1;
    }
    // Closing flushes the buffered text, before the next line asks which method is in use.
    pingGroups.close();
    std::printf("ping-all sends by: %s\n", qPrintable(echoMethodName(echoMethodInUse())));
    Register plantRegister;
    g_register = &plantRegister;

    // The order is fixed, since setAnswering refuses to go back to silent.
    registerPhase("silent", false);
    registerPhase("answering", true);
    // The names must match the registered ones exactly, including the method's text and the
    // iteration count that the library appends. Changing Iterations(3) above means changing them
    // here.
    runWithRatios(&argc, argv,
                  {{"BM_DorvikPingAll/silent/iterations:3/manual_time",
                    "BM_Fping/silent/iterations:3/manual_time", 0.35},
                   {"BM_EchoSweep/ICMP socket/silent/iterations:3/manual_time",
                    "BM_Fping/silent/iterations:3/manual_time", 0.35},
                   {"BM_EchoSweep/raw ICMP socket/silent/iterations:3/manual_time",
                    "BM_Fping/silent/iterations:3/manual_time", 0.35},
                   {"BM_DorvikPingAll/answering/iterations:3/manual_time",
                    "BM_Fping/answering/iterations:3/manual_time", 1.0}});
    // Takes the plant down while the application object still exists; as a global it would
    // otherwise outlive it.
    g_plant.reset();
    return 0;
}
