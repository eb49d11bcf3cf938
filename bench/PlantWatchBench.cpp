// The processor time of watching 1,000 machines (3,000 devices) every 5 seconds for a minute,
// by each echo method that needs no program, as a share of one core (goal: under 3%). The
// CPUs of 25 machines answer, the rest of the devices are silent: behind a router, as machine
// networks are reached over a plant network, and all on the link, where the system looks up
// each silent address on the link itself before it can send. Probes go only into a plant
// network built inside a private network namespace: run it as root under tests/run-isolated.
#include "PlantNetwork.h"
#include "network/EchoMethod.h"
#include "network/EchoProbe.h"
#include "network/PlantWatch.h"
#include "register/MachineStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <utility>

namespace {

constexpr int Octets = 250;
constexpr int SlavesPerOctet = 4;
constexpr int AnsweringOctets = 25;
constexpr std::chrono::seconds Period{5};
constexpr std::chrono::seconds Watched{60};

struct CpuSeconds
{
    double user = 0;
    double system = 0;
};

// Every thread of the process: the echo session's and the store's, too.
CpuSeconds processCpu()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

bool setPingGroups(const char* range)
{
    QFile setting(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
    return setting.open(QIODevice::WriteOnly) && setting.write(range) > 0;
}

void BM_WatchAMinute(benchmark::State& state, EchoMethod method, PlantNetwork::Reach reach)
{
    PlantNetwork plant(reach);
    for (int octet = 1; octet <= AnsweringOctets && plant.error().isEmpty(); ++octet)
        plant.answer(QStringLiteral("172.17.%1.1").arg(octet));
    if (!plant.error().isEmpty()) {
        state.SkipWithError(qPrintable(plant.error()));
        return;
    }
    setPingGroups(method == EchoMethod::IcmpSocket ? "0 2147483647" : "1 0");
    setEchoMethodInUse(method);
    QTemporaryDir folder;
    MachineStore store(folder.filePath(QStringLiteral("Dorvik.db")));
    store.FirstStartSql();
    QList<StoredMachine> machines;
    for (int octet = 1; octet <= Octets; ++octet) {
        for (int slave = 0; slave < SlavesPerOctet; ++slave)
            machines.append({QString::number(octet * 10 + slave),
                             QStringLiteral("Machine"),
                             QString::number(octet),
                             QVariant::fromValue<qint64>(1),
                             {},
                             {},
                             {},
                             QStringLiteral("Cold"),
                             QVariant::fromValue<qint64>(slave)});
    }
    store.InsertMissingMachines(machines);

    CpuSeconds share;
    int rounds = 0;
    for (auto _ : state) {
        PlantWatch watch(store, &EchoAddress, QStringLiteral("bench"));
        watch.setPeriod(Period);
        QObject::connect(&watch, &PlantWatch::roundFinished, [&rounds] { ++rounds; });
        QEventLoop loop;
        QTimer::singleShot(Watched, &loop, &QEventLoop::quit);
        const CpuSeconds before = processCpu();
        QElapsedTimer clock;
        clock.start();
        watch.start();
        loop.exec();
        const CpuSeconds after = processCpu();
        const double wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        share = {(after.user - before.user) / wall, (after.system - before.system) / wall};
        state.SetIterationTime(wall);
        watch.stop();
    }
    setEchoMethodInUse(std::nullopt);
    const double percent = (share.user + share.system) * 100;
    state.counters["cpu_share_of_one_core_percent"] = percent;
    state.counters["user_percent"] = share.user * 100;
    state.counters["system_percent"] = share.system * 100;
    state.counters["rounds"] = rounds;
    std::printf("watching %d devices every %lld s by %s, silent ones %s: %.2f%% of one core "
                "(user %.2f%%, system %.2f%%) over %d rounds (goal under 3%%)\n",
                Octets * SlavesPerOctet * 3, static_cast<long long>(Period.count()),
                qPrintable(echoMethodName(method)),
                reach == PlantNetwork::Reach::OnLink ? "on the link" : "behind a router", percent,
                share.user * 100, share.system * 100, rounds);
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
    for (const auto& [reach, reachName] :
         {std::pair{PlantNetwork::Reach::ThroughRouter, "behind a router"},
          std::pair{PlantNetwork::Reach::OnLink, "on the link"}}) {
        for (const EchoMethod method : {EchoMethod::IcmpSocket, EchoMethod::RawSocket})
            benchmark::RegisterBenchmark(
                ("BM_WatchAMinute/" + echoMethodName(method).toStdString() + "/silent " + reachName)
                    .c_str(),
                BM_WatchAMinute, method, reach)
                ->UseManualTime()
                ->Unit(benchmark::kSecond)
                ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
