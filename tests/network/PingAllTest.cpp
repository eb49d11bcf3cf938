/*
 * Tests the Ping all sweep together with its progress window, the cells and tags it writes into
 * the list, and its entry among the jobs. A test adds machines, calls start() to build the
 * command, sets a probe and then starts a sweep. One test probes a simulated plant with the real
 * ping; the others use a ProbeGate, which holds probes back until the test answers them and so
 * keeps a sweep in a known state. Answers reach the list and the window through the event loop, so
 * the tests wait with qWaitFor.
 */
#include "PlantNetwork.h"
#include "ProbeGate.h"
#include "StoredMachines.h"
#include "network/MachineAddress.h"
#include "network/PingAddress.h"
#include "network/PingAllCommand.h"
#include "ui/SelectedRows.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Searches by object name among the visible top-level widgets, since the command does not hand out
// its window. A hidden window counts as closed, so nullptr is what the tests expect after a sweep.
QWidget* progressWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("pingProgress") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Holds the window, tree, list and command that a sweep needs. The command exists only after
// start(), and so do the row numbers that select() looks up.
class PingAllTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Placed away from the screen's corner, with its centre at x = 101 + 400 = 501, so that
        // the centring of the progress window can be checked.
        window.setGeometry(101, 50, 801, 600);
        // The window is the tree's parent and deletes it, which is why a plain pointer is enough.
        tree = new QTreeView(&window);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // Lets go of probes that a stopped sweep left waiting at the gate; their workers would
    // otherwise stay blocked there.
    void TearDown() override { gate.openAll(false); }

    void start()
    {
        machines.load();
        tree->setModel(&machines.list);
        // The first callback supplies the rows for pingSelected, the second takes the first
        // selected row out of the selection, which Ping all does and pingSelected does not.
        command = std::make_unique<PingAllCommand>(
            &window, &machines.list, machines.store, [this] { return selectedMachines(tree); },
            [this] { deselectFirstSelectedRow(tree); });
        // Created before a sweep can start, so the first runningChanged signal is counted too.
        running = std::make_unique<QSignalSpy>(command.get(), &PingAllCommand::runningChanged);
    }
    void select(const QString& drawingNr)
    {
        // Adds a row to the selection and leaves the others selected, so two calls select two
        // rows.
        tree->selectionModel()->select(machines.list.index(machines.rowOf(drawingNr), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The real probe, recording each address it was given.
    void recordRealProbes()
    {
        command->setProbe([this](const QString& address) {
            {
                // Probes run side by side, so the list is locked for the append; the ping itself
                // runs outside the lock.
                const QMutexLocker lock(&probedLock);
                probed.append(address);
            }
            return PingAddress(address);
        });
    }
    bool waitForEnd()
    {
        // qWaitFor keeps the event loop going, without which the answers would not be handled.
        // After 30 seconds it gives up and returns false.
        return QTest::qWaitFor([this] { return !command->isRunning(); }, 30000);
    }

    StoredMachines machines;
    // Outlives the command, whose workers may still be leaving it.
    ProbeGate gate;
    QWidget window;
    QTreeView* tree = nullptr;
    std::unique_ptr<PingAllCommand> command;
    std::unique_ptr<QSignalSpy> running;
    QMutex probedLock;
    QStringList probed;
};

// A plant of 32 machines: the rows of the one-by-one sweep's expectations, and more rows
// answering, silent and skipped around them, all probed at once over the real ping.
TEST_F(PingAllTest, APlantOfAnsweringSilentAndSkippedRowsGetsTheCellsAndRowColours)
{
    SKIP_WITHOUT_PLANT_NETWORK();
    PlantNetwork plant;
    ASSERT_TRUE(plant.error().isEmpty()) << qPrintable(plant.error());
    for (const QString& address : StoredMachines::verdictAnswers())
        ASSERT_TRUE(plant.answer(address)) << qPrintable(plant.error());

    machines.addVerdictRows(QStringLiteral("100"));
    // 27 more: every third answers on its CPU, every third is skipped, the rest are silent.
    QStringList online, offline, skipped;
    for (int n = 0; n < 27; ++n) {
        const QString drawingNr = QString::number(2000 + n);
        const QString octet = QString::number(20 + n);
        if (n % 3 == 2) { // no group, or no subnet
            machines.add(drawingNr, n % 2 ? octet : QString(), StoredMachines::slave(1),
                         n % 2 ? "" : "Cold");
            skipped << drawingNr;
            continue;
        }
        machines.add(drawingNr, octet, StoredMachines::slave(1), "Cold");
        if (n % 3 == 0) {
            ASSERT_TRUE(plant.answer(MachineAddress(octet, 1, DeviceKind::CPU)));
            online << drawingNr;
        } else {
            offline << drawingNr;
        }
    }
    start();
    select("1002");
    select("1004");
    recordRealProbes();
    int lastBarValue = -1;

    command->check_reachable();
    ASSERT_NE(progressWindow(), nullptr);
    auto* bar = progressWindow()->findChild<QProgressBar*>();
    // The maximum is read, and the later values are caught by the signal, while the window is
    // open; it is gone once the sweep has ended.
    const int barMaximum = bar->maximum();
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { lastBarValue = value; });
    ASSERT_TRUE(waitForEnd());

    machines.expectVerdictRows(QStringLiteral("100"));
    for (const QString& drawingNr : online) {
        EXPECT_EQ(machines.pingCells(drawingNr), (QStringList{"Online", "Offline", "Offline"}));
        // The result comes in front of the machine's own group, which stays in place.
        EXPECT_EQ(machines.list.tags(machines.rowOf(drawingNr)), (QStringList{"Online", "Cold"}));
    }
    for (const QString& drawingNr : offline)
        EXPECT_EQ(machines.list.tags(machines.rowOf(drawingNr)), (QStringList{"Offline", "Cold"}));
    for (const QString& drawingNr : skipped)
        EXPECT_EQ(machines.pingCells(drawingNr), (QStringList{"", "", ""}))
            << qPrintable(drawingNr);
    // Three devices for each of the 5 + 9 + 9 = 23 probed rows make 69 probes. The nine skipped
    // rows add none.
    EXPECT_EQ(probed.size(), 3 * (5 + online.size() + offline.size()));
    // An address from the verdict rows, as the octets added by the loop begin at 20.
    EXPECT_TRUE(probed.contains("172.17.7.21"));
    // The maximum counts all 32 rows, skipped ones included, plus one: 97. The bar moves only with
    // answers and so ends at 69.
    EXPECT_EQ(barMaximum, 3 * 32 + 1);
    EXPECT_EQ(lastBarValue, 3 * (5 + online.size() + offline.size()));
    EXPECT_EQ(progressWindow(), nullptr);
    // The upper of the two selected rows was taken out of the selection.
    const QModelIndexList selected = tree->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // 1002 was the upper row and is deselected, which leaves 1004.
    EXPECT_EQ(selected.first().row(), machines.rowOf("1004"));
}

TEST_F(PingAllTest, ProgressWindowIsADialogOfTheWindowWithTheAnswersSoFarAndAStop)
{
    machines.add("1", "5", StoredMachines::slave(0), "Cold");
    machines.add("2", "6", StoredMachines::slave(0), "Cold");
    machines.add("3", "7", StoredMachines::slave(0), "Cold");
    machines.add("4", "8", StoredMachines::slave(0), "Cold");
    machines.add("5", "9", StoredMachines::slave(0), "Cold");
    start();
    command->setProbe(gate.probe());

    command->check_reachable();
    QWidget* seen = progressWindow();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->windowTitle(), QStringLiteral("Ping all"));
    EXPECT_EQ(seen->windowType(), Qt::Dialog);
    EXPECT_EQ(seen->parentWidget(), &window);
    // Centred on the window.
    EXPECT_LE(std::abs(seen->geometry().center().x() - window.geometry().center().x()), 1);
    EXPECT_FALSE(seen->isModal());
    EXPECT_TRUE(seen->testAttribute(Qt::WA_ShowWithoutActivating)); // the keyboard stays
    auto* bar = seen->findChild<QProgressBar*>();
    // Five machines with three devices each, plus one.
    EXPECT_EQ(bar->maximum(), 16);
    // All 15 probes have to be out at the same time; with fewer running side by side this wait
    // would fail.
    ASSERT_TRUE(gate.waitUntilWaiting(15));
    gate.answer("172.17.5.1", true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 1; }));
    EXPECT_EQ(bar->text(), QStringLiteral("1 of 16 answers"));

    // Stop ends the sweep at once; the probes still out are abandoned.
    auto* stop = seen->findChild<QPushButton*>(QStringLiteral("pingStopButton"));
    ASSERT_NE(stop, nullptr);
    // The other 14 probes are still held by the gate. The click must end the sweep without waiting
    // for them, so the state is checked with no event loop in between.
    stop->click();
    EXPECT_FALSE(command->isRunning());
    EXPECT_EQ(progressWindow(), nullptr);
}

TEST_F(PingAllTest, PingAllDuringTheSweepDoesNothingCancelStopsItAndItRunsAgain)
{
    machines.add("1", "5", StoredMachines::slave(0), "Cold");
    machines.add("2", "6", StoredMachines::slave(0), "Cold");
    start();
    command->setProbe(gate.probe());

    command->check_reachable();
    ASSERT_TRUE(gate.waitUntilWaiting(6));
    ASSERT_EQ(running->count(), 1);
    EXPECT_TRUE(running->at(0).at(0).toBool());
    // Both calls come during a sweep and have to be ignored. That started() still holds 6
    // addresses after the cancel shows that they sent out no probes.
    command->check_reachable();
    command->pingSelected();
    gate.answer("172.17.5.1", true);
    // Waits until the answer is in the list, because an answer still on its way at cancel() might
    // not be written.
    EXPECT_TRUE(QTest::qWaitFor([&] { return machines.pingCells("1")[0] == "Online"; }));
    command->cancel();

    EXPECT_FALSE(command->isRunning());
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_FALSE(running->last().at(0).toBool());
    EXPECT_EQ(gate.started().size(), 6);
    // An answer received before the cancel is kept. Devices without one stay empty and are not
    // marked Offline.
    EXPECT_EQ(machines.pingCells("1"), (QStringList{"Online", "", ""}));
    EXPECT_EQ(machines.pingCells("2"), (QStringList{"", "", ""}));

    // A later Ping all runs again in full.
    gate.openAll(true);
    command->check_reachable();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(gate.started().size(), 12);
    EXPECT_EQ(machines.pingCells("2"), (QStringList{"Online", "Online", "Online"}));
}

// Ping all is listed among the jobs while it runs, and the job's Cancel stops it as Stop does.
TEST_F(PingAllTest, TheSweepIsAJobWhoseCancelStopsIt)
{
    machines.add("1", "5", StoredMachines::slave(0), "Cold");
    start();
    command->setProbe(gate.probe());
    command->check_reachable();
    ASSERT_TRUE(gate.waitUntilWaiting(3));
    // jobRunner() is shared and not part of the fixture, so a count of 1 also requires that
    // earlier tests left no job behind.
    ASSERT_EQ(jobRunner().jobs().size(), 1);
    EXPECT_EQ(jobRunner().jobs()[0].title, QStringLiteral("Ping all"));

    // Cancelling through the job list has to reach the command: the sweep ends, the window closes
    // and the job disappears, all before cancel() returns.
    jobRunner().cancel(jobRunner().jobs()[0].id);
    EXPECT_FALSE(command->isRunning());
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_FALSE(running->last().at(0).toBool());
    EXPECT_TRUE(jobRunner().jobs().isEmpty());
}

TEST_F(PingAllTest, PingSelectedProbesOnlyTheSelectedRows)
{
    for (const char* drawingNr : {"1", "2", "3", "4", "5"})
        machines.add(drawingNr, QString::fromLatin1(drawingNr), StoredMachines::slave(0), "Cold");
    start();
    // Gives each row an earlier result, so that a row left out of the sweep can be told from one
    // that was reset.
    for (const char* drawingNr : {"1", "2", "3", "4", "5"})
        machines.list.setCell(machines.rowOf(drawingNr), MachineListModel::CPU, "Online");
    select("4");
    select("2");
    command->setProbe(gate.probe());
    // Opened before the start, so no probe is held back. The window must still be there right
    // after the call; the event loop that ends the sweep runs only in waitForEnd.
    gate.openAll(true);

    command->pingSelected();
    ASSERT_NE(progressWindow(), nullptr);
    // The bar counts just the two selected machines: 3 * 2 + 1 = 7.
    EXPECT_EQ(progressWindow()->findChild<QProgressBar*>()->maximum(), 7);
    ASSERT_TRUE(waitForEnd());

    QStringList addresses = gate.started();
    // The order in which probes start is not part of the test, so the addresses are sorted before
    // the comparison.
    addresses.sort();
    EXPECT_EQ(addresses, (QStringList{"172.17.2.1", "172.17.2.2", "172.17.2.3", "172.17.4.1",
                                      "172.17.4.2", "172.17.4.3"}));
    EXPECT_EQ(machines.pingCells("2"), (QStringList{"Online", "Online", "Online"}));
    EXPECT_EQ(machines.pingCells("3"), (QStringList{"Online", "", ""})); // untouched
    EXPECT_EQ(tree->selectionModel()->selectedRows().size(), 2);         // both stay
}

TEST_F(PingAllTest, AnEmptyListOpensAndClosesTheProgressWindowWithoutProbing)
{
    start();
    command->setProbe(gate.probe());
    // With no rows there is nothing to wait for: the sweep has to be over and its window closed by
    // the time the call returns.
    command->check_reachable();
    EXPECT_TRUE(gate.started().isEmpty());
    EXPECT_FALSE(command->isRunning());
    EXPECT_EQ(progressWindow(), nullptr);
}

} // namespace
