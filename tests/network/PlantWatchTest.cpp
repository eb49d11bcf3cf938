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
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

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
