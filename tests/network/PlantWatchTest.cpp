// The watch, stopped: what it has seen is stored, nothing after. PlantWatchLinuxTest.cpp
// runs it against the plant network.
#include "network/PlantWatch.h"
#include "CoreApplication.h"
#include "DeviceChangeTexts.h"
#include "PlantNetwork.h"
#include "ProbeGate.h"
#include "StoredMachines.h"
#include "network/EchoMethod.h"
#include "network/EchoProbe.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Stopped in the middle of a round, the watch drops the answers still to come and stores the
// changes it has seen.
TEST(PlantWatchStop, TheChangesSeenBeforeAStopAreStoredAndNothingElse)
{
    ensureCoreApplication();
    StoredMachines machines;
    machines.add(QStringLiteral("1001"), QStringLiteral("3"), StoredMachines::slave(0),
                 QStringLiteral("Cold"));
    ProbeGate gate;
    {
        PlantWatch watch(machines.store, gate.probe(), QStringLiteral("pc1"));
        QList<DeviceChange> seen;
        QObject::connect(&watch, &PlantWatch::changed,
                         [&seen](const DeviceChange& change) { seen.append(change); });
        QSignalSpy stopped(&watch, &PlantWatch::stopped);
        watch.start();
        ASSERT_TRUE(gate.waitUntilWaiting(3));
        gate.answer(QStringLiteral("172.17.3.1"), true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 30000));
        watch.stop();
        ASSERT_TRUE(stopped.count() > 0 || stopped.wait(30000));
        EXPECT_EQ(texts(seen), QStringList{"1001/CPU up"});
        EXPECT_EQ(texts(machines.store.SelectHistory()), QStringList{"1001/CPU up"});
        // The held probes return into a stopped round; nothing of theirs is told or stored.
        gate.openAll(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.prober()->probesOnWorkers() == 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(seen.size(), 1);
    }
    EXPECT_EQ(machines.store.SelectHistory().size(), 1);
}

} // namespace

namespace {

// Waits, handling events, until the watch has finished `rounds` rounds.
bool waitForRounds(QSignalSpy& finished, int rounds)
{
    return QTest::qWaitFor([&] { return finished.count() >= rounds; }, 60000);
}

// Three machines of one number: each device's state is its machine's own, so rounds that hear
// the same answers store nothing after the first.
TEST(PlantWatchRows, MachinesOfOneNumberKeepTheirOwnStates)
{
    ensureCoreApplication();
    StoredMachines machines;
    machines.add(QStringLiteral("10010001"), QStringLiteral("17"), StoredMachines::slave(0),
                 QStringLiteral("Cold"));
    machines.addOlderRow(QStringLiteral("10010001"), QStringLiteral("17"), 2,
                         QStringLiteral("Cold"));
    machines.addOlderRow(QStringLiteral("10010001"), QStringLiteral("17"), 4,
                         QStringLiteral("Cold"));
    PlantWatch watch(
        machines.store,
        [](const QString& address) { return address == QLatin1String("172.17.17.41"); },
        QStringLiteral("pc1"));
    watch.setPeriod(std::chrono::milliseconds(10));
    QSignalSpy rounds(&watch, &PlantWatch::roundFinished);
    QSignalSpy stopped(&watch, &PlantWatch::stopped);
    watch.start();
    ASSERT_TRUE(waitForRounds(rounds, 3));
    watch.stop();
    ASSERT_TRUE(stopped.count() > 0 || stopped.wait(30000));

    const QList<DeviceChange> history = machines.store.SelectHistory();
    ASSERT_EQ(history.size(), 9);
    QStringList answered;
    QSet<qint64> rows;
    for (const DeviceChange& change : history) {
        rows.insert(change.MachineId);
        if (change.Answered)
            answered.append(change.Address);
    }
    EXPECT_EQ(answered, QStringList{"172.17.17.41"});
    EXPECT_EQ(rows.size(), 3);
}

// The register stays locked by another writer past the store's wait, twice, while a device
// goes up and then down again: nothing is lost, and each change keeps its own time.
TEST(PlantWatchStore, ChangesTheStoreRefusesWaitAndAreStoredOnceItIsFree)
{
    ensureCoreApplication();
    StoredMachines machines;
    machines.add(QStringLiteral("1001"), QStringLiteral("3"), StoredMachines::slave(0),
                 QStringLiteral("Cold"));
    std::atomic<bool> cpuAnswers{true};
    ProbeGate firstRound;
    std::atomic<bool> gated{true};
    PlantWatch watch(
        machines.store,
        [&](const QString& address) {
            if (gated)
                firstRound.probe()(address);
            return address == QLatin1String("172.17.3.1") && cpuAnswers;
        },
        QStringLiteral("pc1"));
    watch.setPeriod(std::chrono::milliseconds(10));
    QSignalSpy failed(&watch, &PlantWatch::storeFailed);

    watch.start();
    // The round has read the register and probes: now another writer takes the lock.
    ASSERT_TRUE(firstRound.waitUntilWaiting(3));
    SQLite::Database locker(machines.folder.filePath(QStringLiteral("Dorvik.db")).toStdString(),
                            SQLite::OPEN_READWRITE);
    locker.exec("BEGIN IMMEDIATE");
    gated = false;
    firstRound.openAll(true);

    ASSERT_TRUE(failed.wait(60000));
    EXPECT_EQ(watch.waitingChanges(), 3);
    // The next round, still locked out, hears the CPU fall silent.
    cpuAnswers = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() >= 2; }, 60000));
    EXPECT_EQ(watch.waitingChanges(), 4);
    EXPECT_TRUE(machines.store.SelectHistory().isEmpty());
    locker.exec("ROLLBACK");

    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.waitingChanges() == 0; }, 60000));
    watch.stop();
    QList<DeviceChange> history = machines.store.SelectHistory();
    std::reverse(history.begin(), history.end());
    ASSERT_EQ(history.size(), 4);
    EXPECT_EQ(texts(history, QStringLiteral("CPU")), (QStringList{"1001/CPU up", "1001/CPU down"}));
    EXPECT_EQ(texts(history).last(), QStringLiteral("1001/CPU down"));
    QStringList firstChanges = texts(history).mid(0, 3);
    firstChanges.sort();
    EXPECT_EQ(firstChanges, (QStringList{"1001/CPU up", "1001/HMI down", "1001/IO down"}));
}

// A history length below one day would remove every change; it is held at one day.
TEST(PlantWatchStore, AHistoryLengthBelowOneDayRemovesNothingOfTheLastDay)
{
    ensureCoreApplication();
    for (const int days : {0, -1}) {
        StoredMachines machines;
        const QDateTime recent = QDateTime::currentDateTimeUtc().addSecs(-7200);
        machines.store.RecordChanges(
            {DeviceChange{"2002", "CPU", "172.17.4.1", true, recent, "pc1"},
             DeviceChange{"2002", "CPU", "172.17.4.1", false, recent.addDays(-2), "pc1"}});
        PlantWatch watch(
            machines.store, [](const QString&) { return false; }, QStringLiteral("pc1"));
        watch.setHistoryDays(days);
        QSignalSpy rounds(&watch, &PlantWatch::roundFinished);
        watch.start();
        ASSERT_TRUE(waitForRounds(rounds, 1));
        watch.stop();
        EXPECT_EQ(texts(machines.store.SelectHistory()), QStringList{"2002/CPU up"}) << days;
    }
    EXPECT_EQ(PlantWatch::historyDaysWithin(0), 1);
    EXPECT_EQ(PlantWatch::historyDaysWithin(-1), 1);
    EXPECT_EQ(PlantWatch::historyDaysWithin(30), 30);
}

} // namespace
