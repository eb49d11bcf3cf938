/*
 * Drives reachability sweeps over a machine list and its store, with a gate standing in for the
 * network so that a test decides which address answers, and when. Machines are added to the store
 * and loaded into the list first; the sweep then reads the store, probes three devices per usable
 * row and writes the answers into the row's cells and tags. Answers reach the list as events, so a
 * test has to handle events through settle() or waitForEnd() before it looks at cells, tags or
 * counts.
 */
#include "network/ReachabilitySweep.h"
#include "CoreApplication.h"
#include "ProbeGate.h"
#include "StoredMachines.h"
#include "ui/MachineListStatus.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace {

// What pingCells() gives for a row without a probe result; the first of the three is the CPU's.
const QStringList NoCells = {QString(), QString(), QString()};

class ReachabilitySweepTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureCoreApplication(); }
    void TearDown() override
    {
        // Probes still held would keep the sweep's destructor waiting.
        gate.openAll(false);
    }

    // Called again, it destroys the earlier sweep and counts finishes afresh, but `progress` keeps
    // what it has collected.
    void startSweep(int inFlight = 64, std::vector<int> rows = {})
    {
        sweep = std::make_unique<ReachabilitySweep>(&machines.list, machines.store, gate.probe(),
                                                    inFlight);
        // The spy is attached before start(), so even an early finish is counted.
        finished = std::make_unique<QSignalSpy>(sweep.get(), &ReachabilitySweep::finished);
        QObject::connect(sweep.get(), &ReachabilitySweep::progressed,
                         [this](int taken) { progress.push_back(taken); });
        // No rows given means all of them in their present display order: for five rows, 0 to 4.
        if (rows.empty()) {
            rows.resize(static_cast<size_t>(machines.list.rowCount()));
            std::iota(rows.begin(), rows.end(), 0);
        }
        sweep->start(rows);
    }
    // The count is looked at first because wait() only notices a signal emitted after it is
    // called.
    bool waitForEnd() { return finished->count() > 0 || finished->wait(30000); }
    // Lets the events of answers already given reach the list.
    void settle(int answersTaken)
    {
        // More answers than asked for are accepted. On a timeout the count reached is reported and
        // the test goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sweep->answersTaken() >= answersTaken; }))
            << sweep->answersTaken();
    }
    QStringList tags(const char* drawingNr) const
    {
        // Looked up by drawing number because sorting moves the rows.
        return machines.list.tags(machines.rowOf(drawingNr));
    }

    // Members are destroyed in reverse order, so the sweep goes before the gate and the list it
    // works with. Keep it declared after both.
    StoredMachines machines;
    ProbeGate gate;
    std::unique_ptr<ReachabilitySweep> sweep;
    std::unique_ptr<QSignalSpy> finished;
    std::vector<int> progress;
};

TEST_F(ReachabilitySweepTest, RowsThatCannotFormAnAddressAreNeitherProbedNorCounted)
{
    machines.add("1", "", StoredMachines::slave(0), "Cold");    // no subnet
    machines.add("2", "5", StoredMachines::slave(0), "");       // no group
    machines.add("3", "5", QString(), "Cold");                  // empty slave number
    machines.add("4", "5", QStringLiteral("12"), "Cold");       // slave number not 0-9
    machines.add("5", "300", StoredMachines::slave(0), "Cold"); // octet not 0-255
    machines.add("6", "abc", StoredMachines::slave(0), "Cold"); // octet not a number
    machines.load();
    // Appended after load(), so this row is in the list but the store knows nothing of it.
    machines.list.appendRow({"7", "Not stored", "5", "", "", ""}, {"Cold"});
    // Each row starts with the result of an earlier sweep; otherwise empty cells at the end would
    // prove nothing.
    for (int row = 0; row < machines.list.rowCount(); ++row) {
        machines.list.setCell(row, MachineListModel::CPU, QStringLiteral("Online"));
        machines.list.setTags(row, {QStringLiteral("Online"), QStringLiteral("Cold")});
    }

    startSweep();

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(finished->count(), 1);
    EXPECT_FALSE(sweep->isRunning());
    EXPECT_TRUE(gate.started().isEmpty());
    EXPECT_TRUE(progress.empty());
    for (int row = 0; row < machines.list.rowCount(); ++row) {
        // A row that cannot be probed loses its old cells but keeps its tags, the verdict among
        // them.
        EXPECT_EQ(machines.pingCells(machines.list.cell(row, 0)), NoCells) << row;
        EXPECT_EQ(machines.list.tags(row), (QStringList{"Online", "Cold"})) << row;
    }
}

// The store is read off the caller's thread; a store that cannot be read ends the sweep before
// anything is touched, and a list sorted meanwhile still gets the rows asked for.
TEST_F(ReachabilitySweepTest, TheStoreIsReadInTheBackgroundAndItsFailureTouchesNothing)
{
    machines.add("1", "5", StoredMachines::slave(0), "Cold");
    machines.add("2", "6", StoredMachines::slave(0), "Cold");
    machines.load();
    machines.list.setCell(0, MachineListModel::CPU, QStringLiteral("Online"));

    // The store is given a folder where it needs a database file, so reading it fails.
    QTemporaryDir folder;
    ReachabilitySweep broken(&machines.list, MachineStore(folder.path()), gate.probe());
    QSignalSpy failed(&broken, &ReachabilitySweep::startFailed);
    QSignalSpy ended(&broken, &ReachabilitySweep::finished);
    broken.start({0, 1});
    // The failure is not known yet when start() returns; it arrives later as an event.
    EXPECT_TRUE(broken.isRunning());
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(gate.started().isEmpty());
    // The cell set by hand is still there: old results are cleared only once the store has been
    // read.
    EXPECT_EQ(machines.pingCells("1"), (QStringList{"Online", "", ""}));

    // Row 1 only, then the list turns round before the store's answer is taken.
    startSweep(64, {1});
    // No events are handled since the start, so the sweep still waits for the store. Row 1 was
    // machine 2 and is now machine 1; a sweep that kept bare row numbers would probe the wrong
    // one.
    machines.list.sortMachineView(MachineListModel::DrawingNr, true);
    ASSERT_EQ(machines.list.cell(1, MachineListModel::DrawingNr), QStringLiteral("1"));
    gate.openAll(true);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(machines.pingCells("2"), (QStringList{"Online", "Online", "Online"}));
    EXPECT_EQ(machines.pingCells("1"), (QStringList{"Online", "", ""}));
}

// Answers arrive in any order; every row ends as the one-by-one sweep left it, and a row's
// colour waits for the answers that decide it.
TEST_F(ReachabilitySweepTest, AnswersInAnyOrderGiveTheCellsAndVerdictsOfTheRule)
{
    machines.addVerdictRows(QString());
    machines.load();
    const QStringList answering = StoredMachines::verdictAnswers();

    startSweep();
    ASSERT_TRUE(gate.waitUntilWaiting(15));
    EXPECT_EQ(machines.list.rowCount() * 3, gate.started().size());

    // The CPU of slave 2 is silent: no colour until its IO has answered.
    gate.answer("172.17.7.21", false);
    settle(1);
    EXPECT_EQ(tags("3"), QStringList{"Chicks"});
    EXPECT_EQ(machines.pingCells("3"), (QStringList{"Offline", "", ""}));
    gate.answer("172.17.7.23", true);
    settle(2);
    EXPECT_EQ(tags("3"), (QStringList{"Online", "Chicks"}));
    // A silent CPU of slave 0 decides at once.
    gate.answer("172.17.6.1", false);
    settle(3);
    EXPECT_EQ(tags("2"), (QStringList{"Offline", "Transfer"}));

    // Started addresses include the three already answered. Turned round, the late starters answer
    // first.
    QStringList rest = gate.started();
    std::reverse(rest.begin(), rest.end());
    for (const QString& address : rest)
        gate.answer(address, answering.contains(address));
    ASSERT_TRUE(waitForEnd());

    machines.expectVerdictRows(QString());
    EXPECT_EQ(progress.back(), 15);
    // Five machines give 15 answers, and the maximum lies above that, so the last answer alone
    // does not reach it.
    EXPECT_LT(progress.back(), sweepProgressMaximum(5));
    EXPECT_EQ(finished->count(), 1);
}

TEST_F(ReachabilitySweepTest, ProbesStartInDisplayOrderAndNoMoreRunAtOnceThanAllowed)
{
    machines.add("20", "8", StoredMachines::slave(1), "Cold");
    machines.add("10", "010", StoredMachines::slave(0), "Washing");
    machines.add("30", "9", StoredMachines::slave(0), "Washing");
    machines.load();
    machines.list.sortMachineView(MachineListModel::DrawingNr, true); // 30, 20, 10
    // The third octet is the stored one read as a number, "010" giving 10. The last is ten times
    // the slave number plus 1 for the CPU, 2 for the HMI and 3 for the IO: slave 1 gives 11, 12
    // and 13.
    const QStringList displayOrder = {"172.17.9.1",  "172.17.9.2",  "172.17.9.3",
                                      "172.17.8.11", "172.17.8.12", "172.17.8.13",
                                      "172.17.10.1", "172.17.10.2", "172.17.10.3"};

    // One at a time: exactly the display order.
    gate.openAll(false);
    startSweep(1);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(gate.started(), displayOrder);
    EXPECT_EQ(gate.mostRunning(), 1);

    // Two at a time: the first row's first two, never a third beside them.
    gate.reset();
    startSweep(2);
    ASSERT_TRUE(gate.waitUntilWaiting(2));
    QStringList first = gate.started();
    // Two workers may reach the gate in either order, so only the pair is compared.
    first.sort();
    EXPECT_EQ(first, displayOrder.mid(0, 2));
    gate.openAll(false);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(gate.started().size(), 9);
    EXPECT_EQ(gate.mostRunning(), 2);
}

TEST_F(ReachabilitySweepTest, StopAbandonsWhatHasNotAnsweredAndANewSweepRunsInFull)
{
    machines.add("1", "5", StoredMachines::slave(0), "Cold");
    machines.add("2", "6", StoredMachines::slave(3), "Cold");
    machines.add("3", "7", StoredMachines::slave(0), "Cold");
    machines.load();
    for (const char* drawingNr : {"1", "2", "3"})
        machines.list.setTags(machines.rowOf(drawingNr), {"Online", "Cold"});

    // Four probes cover machine 1 and the CPU of machine 2. The two answers below free two places,
    // so at most six ever start.
    startSweep(4);
    ASSERT_TRUE(gate.waitUntilWaiting(4));
    gate.answer("172.17.5.1", false);
    gate.answer("172.17.6.31", false); // slave 3: the verdict waits for the IO
    settle(2);
    sweep->stop();

    // stop() reports the finish itself, before any event is handled.
    EXPECT_EQ(finished->count(), 1);
    EXPECT_FALSE(sweep->isRunning());
    gate.openAll(true); // answers of abandoned probes change nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(machines.pingCells("1"), (QStringList{"Offline", "", ""}));
    EXPECT_EQ(machines.pingCells("2"), (QStringList{"Offline", "", ""}));
    EXPECT_EQ(machines.pingCells("3"), NoCells);
    // Machine 1 has slave 0, so its silent CPU was verdict enough before the stop.
    EXPECT_EQ(tags("1"), (QStringList{"Offline", "Cold"}));
    // Without a verdict of this sweep the earlier one goes as well: colours and counts follow
    // the cells.
    EXPECT_EQ(tags("2"), QStringList{"Cold"});
    EXPECT_EQ(tags("3"), QStringList{"Cold"});
    EXPECT_EQ(countMachines(machines.list).online, 0);
    EXPECT_EQ(countMachines(machines.list).offline, 1);
    // Probes never started stay so.
    EXPECT_LE(gate.started().size(), 6);

    // Without this, waitForEnd() would return at once on the finish that stop() reported.
    finished->clear();
    sweep->start({0, 1, 2});
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(machines.pingCells("3"), (QStringList{"Online", "Online", "Online"}));
    // Three machines with three devices each; the two answers taken before the stop are not
    // carried over.
    EXPECT_EQ(sweep->answersTaken(), 9);
}

TEST_F(ReachabilitySweepTest, AnsweringDevicesAreRecordedAndSilentOnesKeepTheirLastAnswer)
{
    machines.add("1", "5", StoredMachines::slave(0), "Cold");
    machines.add("2", "6", StoredMachines::slave(0), "Cold");
    const QDateTime earlier = QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC);
    // Recorded before load(), so the list starts out knowing this answer.
    machines.store.RecordAnswers({{"2", "CPU", earlier}});
    machines.load();
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

    startSweep();
    ASSERT_TRUE(gate.waitUntilWaiting(6));
    // All six probes are still held here, so the signal cannot have been missed.
    QSignalSpy recorded(sweep.get(), &ReachabilitySweep::answersRecorded);
    for (const QString& address : gate.started())
        gate.answer(address, address == "172.17.5.1" || address == "172.17.6.3");
    ASSERT_TRUE(waitForEnd());
    // Recording has its own signal and may end after the sweep does, so the store is read only
    // once it has come.
    ASSERT_TRUE(recorded.count() > 0 || recorded.wait(30000));

    QMap<QString, QDateTime> stored;
    for (const DeviceAnswer& answer : machines.store.SelectLastAnswers())
        stored.insert(answer.DrawingNr + "/" + answer.Device, answer.Time);
    // The map sorts its keys, so the store's order does not matter. Devices that have never
    // answered, such as 1/HMI, have no entry.
    EXPECT_EQ(stored.keys(), (QStringList{"1/CPU", "2/CPU", "2/IO"}));
    EXPECT_GE(stored["1/CPU"], before);
    EXPECT_EQ(stored["2/CPU"], earlier); // silent now: its last answer stays
    EXPECT_GE(stored["2/IO"], before);

    const auto tooltip = [this](const char* drawingNr, int column) {
        return machines.list.index(machines.rowOf(drawingNr), column)
            .data(Qt::ToolTipRole)
            .toString();
    };
    EXPECT_EQ(tooltip("1", MachineListModel::HMI), QStringLiteral("Never answered"));
    // The time is stored in UTC and shown in local time, so the expected text is worked out here
    // and holds in any time zone.
    EXPECT_EQ(tooltip("2", MachineListModel::CPU),
              QStringLiteral("Last answered ") +
                  earlier.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    EXPECT_EQ(tooltip("2", MachineListModel::IO),
              MachineListModel::lastAnsweredText(stored["2/IO"]));
    EXPECT_TRUE(tooltip("2", MachineListModel::IO).startsWith("Last answered "));

    // A new start reads them from the store.
    MachineListModel reloaded;
    loadMachineList(reloaded, MachineStore(machines.folder.filePath(QStringLiteral("Dorvik.db"))));
    EXPECT_EQ(reloaded.index(reloaded.rowOfDrawingNr("1"), MachineListModel::CPU)
                  .data(Qt::ToolTipRole)
                  .toString(),
              tooltip("1", MachineListModel::CPU));
}

} // namespace
