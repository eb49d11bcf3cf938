// The watch against the plant network: devices that fall silent and come back are reported
// within two rounds, by every way Linux sends echoes, and each change is stored once.
#include "CoreApplication.h"
#include "DeviceChangeTexts.h"
#include "PingGroups.h"
#include "PlantNetwork.h"
#include "ProbeGate.h"
#include "StoredMachines.h"
#include "network/EchoMethod.h"
#include "network/EchoProbe.h"
#include "network/PlantWatch.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString Cpu = QStringLiteral("172.17.3.1");
constexpr std::chrono::milliseconds Period{1000};

// One change as the watch told it, with the count of the round in which it came.
struct Seen
{
    DeviceChange change;
    bool seenBefore = false;
    // The round that saw it, from 1.
    int round = 0;
};

// Runs the watch once for each echo method against a fresh plant in which only the CPU answers.
// The changes are collected in seen and the finished rounds counted in rounds, both by way of the
// watch's signals.
class PlantWatchTest : public ::testing::TestWithParam<EchoMethod>
{
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        // Skipping or failing here returns from SetUp, and the test body is then not run.
        SKIP_WITHOUT_PLANT_NETWORK();
        plant = std::make_unique<PlantNetwork>();
        ASSERT_TRUE(plant->answer(Cpu)) << qPrintable(plant->error());
        // Must come after the plant is built: the ping group setting belongs to a network
        // namespace, and the plant's constructor has just moved this thread into a new one.
        ASSERT_TRUE(sendEchoesBy(GetParam()));
        machines.add(QStringLiteral("1001"), QStringLiteral("3"), StoredMachines::slave(0),
                     QStringLiteral("Cold"));
    }
    // Clears the chosen method so that later tests in the process are not bound to it. It also
    // runs after a skipped SetUp.
    void TearDown() override { setEchoMethodInUse(std::nullopt); }

    // A watch of the store's machines that records what it tells.
    std::unique_ptr<PlantWatch> makeWatch()
    {
        auto watch =
            std::make_unique<PlantWatch>(machines.store, &EchoAddress, QStringLiteral("pc1"));
        watch->setPeriod(Period);
        rounds = 0;
        QObject::connect(watch.get(), &PlantWatch::roundFinished, [this] { ++rounds; });
        QObject::connect(watch.get(), &PlantWatch::changed,
                         [this](const DeviceChange& change, bool seenBefore) {
                             // Changes are told before their round finishes, so they belong to the
                             // round after those counted. The slots hold the fixture, which
                             // outlives the watches the test keeps as locals.
                             seen.append({change, seenBefore, rounds + 1});
                         });
        return watch;
    }
    bool waitForRounds(int count)
    {
        // Waits with the event loop running, without which the watch's signals would not arrive.
        return QTest::qWaitFor([&] { return rounds >= count; }, 30000);
    }
    // Waits for the next change of the CPU; the round that saw it.
    int waitForCpuChange()
    {
        const qsizetype before = seen.size();
        const bool came = QTest::qWaitFor([&] { return seen.size() > before; }, 30000);
        EXPECT_TRUE(came);
        // 0 on a timeout would satisfy the callers' upper limit, so the expectation above is what
        // makes the test fail.
        return came ? seen.last().round : 0;
    }

    std::unique_ptr<PlantNetwork> plant;
    StoredMachines machines;
    QList<Seen> seen;
    int rounds = 0;
};

TEST_P(PlantWatchTest, ASilentDeviceIsReportedWithinTwoRoundsEitherWayAndStoredOnce)
{
    std::unique_ptr<PlantWatch> watch = makeWatch();
    watch->start();
    ASSERT_TRUE(waitForRounds(1));
    ASSERT_EQ(seen.size(), 3);
    QList<DeviceChange> first;
    for (const Seen& change : seen) {
        first.append(change.change);
        EXPECT_FALSE(change.seenBefore);
    }
    // The system ping's probes run side by side: their answers come in any order.
    QStringList firstTexts = texts(first);
    firstTexts.sort();
    EXPECT_EQ(firstTexts, (QStringList{"1001/CPU up", "1001/HMI down", "1001/IO down"}));
    for (const DeviceChange& change : first) {
        EXPECT_EQ(change.Address, change.Device == QLatin1String("CPU") ? Cpu
                                  : change.Device == QLatin1String("HMI")
                                      ? QStringLiteral("172.17.3.2")
                                      : QStringLiteral("172.17.3.3"));
        EXPECT_EQ(change.Computer, QStringLiteral("pc1"));
    }

    // The round under way may have probed the CPU before it is silenced, so the next one counts as
    // well: with 1 round finished, the change may come in round 2 or 3.
    const int silencedIn = rounds + 1;
    ASSERT_TRUE(plant->silence(Cpu));
    EXPECT_LE(waitForCpuChange(), silencedIn + 1);
    EXPECT_EQ(texts({seen.last().change}), QStringList{"1001/CPU down"});
    EXPECT_TRUE(seen.last().seenBefore);

    const int backIn = rounds + 1;
    ASSERT_TRUE(plant->answer(Cpu));
    EXPECT_LE(waitForCpuChange(), backIn + 1);
    EXPECT_EQ(texts({seen.last().change}), QStringList{"1001/CPU up"});
    const int changesSeen = static_cast<int>(seen.size());

    // The spy is set up before stop, and its count is looked at first, because the signal may come
    // during stop itself, and wait would then look for another.
    QSignalSpy stopped(watch.get(), &PlantWatch::stopped);
    watch->stop();
    ASSERT_TRUE(stopped.count() > 0 || stopped.wait(30000));
    const QList<DeviceChange> history = machines.store.SelectHistory(QStringLiteral("1001"));
    // Three first states plus the CPU going down and coming back make five; rounds without a
    // change add nothing.
    EXPECT_EQ(history.size(), 5);
    EXPECT_EQ(texts(history, "CPU"), (QStringList{"1001/CPU up", "1001/CPU down", "1001/CPU up"}));
    EXPECT_EQ(texts(history, "HMI"), QStringList{"1001/HMI down"});
    EXPECT_EQ(texts(history, "IO"), QStringList{"1001/IO down"});
    EXPECT_EQ(seen.size(), changesSeen);

    // Started again, the watch finds the states it stored and tells nothing.
    seen.clear();
    std::unique_ptr<PlantWatch> again = makeWatch();
    again->start();
    ASSERT_TRUE(waitForRounds(2));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(machines.store.SelectHistory().size(), 5);
}

INSTANTIATE_TEST_SUITE_P(
    LinuxMethods, PlantWatchTest,
    ::testing::Values(EchoMethod::IcmpSocket, EchoMethod::RawSocket, EchoMethod::SystemPing),
    [](const ::testing::TestParamInfo<EchoMethod>& row) {
        // Test names may not hold spaces, so those in the method's name become underscores.
        return echoMethodName(row.param).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

} // namespace
