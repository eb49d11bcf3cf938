#include "network/Prober.h"
#include "CoreApplication.h"
#include "ProbeGate.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

ProbeMachine machine(quint64 id, const QString& octet, const store::Value& slave,
                     const QString& group, const QString& drawingNr = QString())
{
    return ProbeMachine{id, drawingNr.isEmpty() ? QString::number(id) : drawingNr, octet,
                        StoredReachability{group, slave}};
}

store::Value slave(qint64 number)
{
    return QVariant::fromValue<qint64>(number);
}

class ProberTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureCoreApplication(); }
    void TearDown() override
    {
        // Probes still held would keep the prober's destructor waiting.
        gate.openAll(false);
    }

    void start(std::vector<ProbeMachine> machines, int inFlight = 64)
    {
        prober = std::make_unique<Prober>(gate.probe(), inFlight);
        finished = std::make_unique<QSignalSpy>(prober.get(), &Prober::finished);
        QObject::connect(prober.get(), &Prober::answered,
                         [this](const ProbeAnswer& answer) { answers.push_back(answer); });
        prober->start(std::move(machines));
    }
    bool waitForEnd() { return finished->count() > 0 || finished->wait(30000); }
    bool waitForAnswers(size_t count)
    {
        return QTest::qWaitFor([&] { return answers.size() >= count; }, 30000);
    }
    // Until only `count` probes are left on the workers: every other one has returned and
    // handed its answer to the event queue, or dropped it.
    bool waitForProbesOnWorkers(int count)
    {
        return QTest::qWaitFor([&] { return prober->probesOnWorkers() <= count; }, 30000);
    }

    ProbeGate gate;
    std::unique_ptr<Prober> prober;
    std::unique_ptr<QSignalSpy> finished;
    std::vector<ProbeAnswer> answers;
};

TEST_F(ProberTest, MachinesThatCannotFormAnAddressAreNeitherProbedNorCounted)
{
    start({
        machine(1, "", slave(0), "Cold"),              // no subnet
        machine(2, "5", slave(0), ""),                 // no group
        machine(3, "5", QString(), "Cold"),            // empty slave number
        machine(4, "5", QStringLiteral("12"), "Cold"), // slave number not 0-9
        machine(5, "300", slave(0), "Cold"),           // octet not 0-255
        machine(6, "abc", slave(0), "Cold"),           // octet not a number
        ProbeMachine{7, "7", "5", std::nullopt},       // not stored
    });

    EXPECT_EQ(finished->count(), 1); // nothing to wait for
    EXPECT_FALSE(prober->isRunning());
    EXPECT_TRUE(gate.started().isEmpty());
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(prober->answersPlanned(), 0);
}

// Answers given one at a time in a chosen order: each comes back as values, and the verdict
// rides on exactly the answer that decides it.
TEST_F(ProberTest, EachAnswerComesBackAsValuesAndTheVerdictWithTheAnswerThatDecidesIt)
{
    start({
        machine(1, "5", slave(0), "Cold"),
        machine(2, "6", slave(0), "Transfer"),
        machine(3, "7", slave(2), "Chicks"),
        machine(4, "8", slave(3), "Washing"),
        machine(5, "009", slave(4), "Utility"),
    });
    ASSERT_TRUE(gate.waitUntilWaiting(15));
    const QDateTime before = QDateTime::currentDateTimeUtc();

    using V = std::optional<bool>;
    const struct
    {
        const char* address;
        bool reachable;
        quint64 machine;
        DeviceKind device;
        V verdict;
    } order[] = {
        {"172.17.7.21", false, 3, DeviceKind::CPU, V()},      // slave 2: the IO decides
        {"172.17.7.23", true, 3, DeviceKind::IO, V(true)},    //
        {"172.17.6.1", false, 2, DeviceKind::CPU, V(false)},  // slave 0: the CPU alone
        {"172.17.8.33", false, 4, DeviceKind::IO, V()},       // the CPU is not in yet
        {"172.17.8.31", false, 4, DeviceKind::CPU, V(false)}, // ... now it is
        {"172.17.9.42", true, 5, DeviceKind::HMI, V()},       // the HMI never decides
        {"172.17.9.41", false, 5, DeviceKind::CPU, V()},      //
        {"172.17.5.3", false, 1, DeviceKind::IO, V()},        //
        {"172.17.5.1", true, 1, DeviceKind::CPU, V(true)},    // an answering CPU decides
        {"172.17.5.2", true, 1, DeviceKind::HMI, V()},        //
        {"172.17.6.2", false, 2, DeviceKind::HMI, V()},       //
        {"172.17.6.3", true, 2, DeviceKind::IO, V()},         // decided already: no change
        {"172.17.7.22", false, 3, DeviceKind::HMI, V()},      //
        {"172.17.8.32", false, 4, DeviceKind::HMI, V()},      //
        {"172.17.9.43", false, 5, DeviceKind::IO, V(false)},  //
    };
    for (size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i].address);
        gate.answer(order[i].address, order[i].reachable);
        ASSERT_TRUE(waitForAnswers(i + 1));
        ASSERT_EQ(answers.size(), i + 1);
        const ProbeAnswer& answer = answers.back();
        EXPECT_EQ(answer.machine, order[i].machine);
        EXPECT_EQ(answer.device, order[i].device);
        EXPECT_EQ(answer.reachable, order[i].reachable);
        EXPECT_EQ(answer.verdict, order[i].verdict);
        EXPECT_GE(answer.at, before);
        EXPECT_EQ(answer.at.timeSpec(), Qt::UTC);
    }
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(prober->answersTaken(), 15);
    EXPECT_EQ(prober->answersPlanned(), 15);

    QStringList recorded;
    for (const DeviceAnswer& answer : prober->answeringDevices())
        recorded << answer.DrawingNr + "/" + answer.Device;
    recorded.sort();
    EXPECT_EQ(recorded, (QStringList{"1/CPU", "1/HMI", "2/IO", "3/IO", "5/HMI"}));
}

TEST_F(ProberTest, ProbesStartInTheGivenOrderAndNoMoreRunAtOnceThanAllowed)
{
    const std::vector<ProbeMachine> machines = {machine(30, "9", slave(0), "Washing"),
                                                machine(20, "8", slave(1), "Cold"),
                                                machine(10, "010", slave(0), "Washing")};
    const QStringList givenOrder = {"172.17.9.1",  "172.17.9.2",  "172.17.9.3",
                                    "172.17.8.11", "172.17.8.12", "172.17.8.13",
                                    "172.17.10.1", "172.17.10.2", "172.17.10.3"};

    // One at a time: exactly the given order.
    gate.openAll(false);
    start(machines, 1);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(gate.started(), givenOrder);
    EXPECT_EQ(gate.mostRunning(), 1);

    // Two at a time: the first machine's first two, never a third beside them.
    gate.reset();
    start(machines, 2);
    ASSERT_TRUE(gate.waitUntilWaiting(2));
    QStringList first = gate.started();
    first.sort();
    EXPECT_EQ(first, givenOrder.mid(0, 2));
    gate.openAll(false);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(gate.started().size(), 9);
    EXPECT_EQ(gate.mostRunning(), 2);
}

// The window's proof of staying responsive: with every probe of a plant-sized sweep held on
// its worker, the thread that started the sweep goes on handling its events.
TEST_F(ProberTest, AllowedProbesRunAtOnceWhileTheStartingThreadHandlesEvents)
{
    std::vector<ProbeMachine> machines;
    for (int n = 1; n <= 100; ++n)
        machines.push_back(machine(static_cast<quint64>(n), QString::number(n), slave(0), "Cold"));

    start(machines, 64);
    EXPECT_TRUE(prober->isRunning());
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    ASSERT_TRUE(gate.waitUntilWaiting(64));
    EXPECT_TRUE(QTest::qWaitFor([&] { return handled; }));
    EXPECT_EQ(gate.running(), 64);
    EXPECT_EQ(prober->answersTaken(), 0);

    gate.openAll(true);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(gate.started().size(), 300);
    EXPECT_EQ(gate.mostRunning(), 64);
    EXPECT_EQ(prober->answersTaken(), 300);
    EXPECT_EQ(answers.size(), 300u);
}

// An abandoned probe is checked only once it has returned; the same steps without stop()
// show that its answer would have been seen.
TEST_F(ProberTest, AnswersOfProbesThatReturnAfterStopAreDropped)
{
    enum class Release
    {
        BeforeStop, // returned, its answer waiting in the event queue
        AfterStop,
    };
    const struct
    {
        const char* name;
        Release release;
        bool stop;
    } cases[] = {
        {"answer on its way when stopped", Release::BeforeStop, true},
        {"released after stop", Release::AfterStop, true},
        {"control: on its way, not stopped", Release::BeforeStop, false},
        {"control: released later, not stopped", Release::AfterStop, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gate.reset();
        answers.clear();
        start({machine(1, "5", slave(0), "Cold"), machine(2, "6", slave(0), "Cold")});
        ASSERT_TRUE(gate.waitUntilWaiting(6));
        gate.answer("172.17.5.1", true);
        ASSERT_TRUE(waitForAnswers(1));

        if (c.release == Release::BeforeStop) {
            gate.answer("172.17.5.2", true);
            // Without handling events, so the answer stays queued.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (prober->probesOnWorkers() > 4 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            ASSERT_EQ(prober->probesOnWorkers(), 4);
        }
        if (c.stop) {
            prober->stop();
            EXPECT_EQ(finished->count(), 1);
            EXPECT_FALSE(prober->isRunning());
        }
        if (c.release == Release::AfterStop)
            gate.answer("172.17.5.2", true);
        ASSERT_TRUE(waitForProbesOnWorkers(4));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        EXPECT_EQ(answers.size(), c.stop ? 1u : 2u);
        EXPECT_EQ(prober->answersTaken(), c.stop ? 1 : 2);
        EXPECT_EQ(prober->answeringDevices().size(), c.stop ? 1 : 2);
        gate.openAll(false);
        ASSERT_TRUE(waitForProbesOnWorkers(0));
        prober.reset();
    }
}

TEST_F(ProberTest, ChangedMachinesAreProbedAgainAndWithdrawnOnesLeaveTheSweep)
{
    start({machine(1, "5", slave(0), "Cold"), machine(2, "6", slave(0), "Cold"),
           machine(3, "7", slave(0), "Cold")});
    ASSERT_TRUE(gate.waitUntilWaiting(9));

    prober->invalidate(2);
    gate.openAll(true);
    ASSERT_TRUE(waitForProbesOnWorkers(0));
    QCoreApplication::sendPostedEvents();
    // Machine 2's answers were for its old values; the sweep waits for its new ones.
    EXPECT_TRUE(prober->isRunning());
    for (const ProbeAnswer& answer : answers)
        EXPECT_NE(answer.machine, 2u);
    EXPECT_EQ(answers.size(), 6u);

    prober->withdraw(3);
    EXPECT_EQ(prober->answersTaken(), 3);
    prober->replan(machine(2, "9", slave(4), "Washing", "2b"));
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(gate.started().count("172.17.9.41"), 1);
    EXPECT_EQ(gate.started().count("172.17.6.1"), 1); // the old values were not probed again
    EXPECT_EQ(answers.size(), 9u);
    EXPECT_EQ(prober->answersTaken(), 6);
    QStringList recorded;
    for (const DeviceAnswer& answer : prober->answeringDevices())
        recorded << answer.DrawingNr + "/" + answer.Device;
    recorded.sort();
    EXPECT_EQ(recorded, (QStringList{"1/CPU", "1/HMI", "1/IO", "2b/CPU", "2b/HMI", "2b/IO"}));
}

TEST(ProbesInFlight, ComesFromTheEnvironmentWithinItsBounds)
{
    const struct
    {
        const char* value;
        int expected;
    } cases[] = {{nullptr, 64}, {"8", 8},   {"1", 1},     {"1024", 1024},
                 {"0", 64},     {"-3", 64}, {"2000", 64}, {"many", 64}};
    for (const auto& c : cases) {
        if (c.value)
            qputenv("DORVIK_PING_PARALLEL", c.value);
        else
            qunsetenv("DORVIK_PING_PARALLEL");
        EXPECT_EQ(probesInFlight(), c.expected) << (c.value ? c.value : "unset");
    }
    qunsetenv("DORVIK_PING_PARALLEL");
}

} // namespace
