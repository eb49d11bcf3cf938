// Registers of older versions may hold one drawing number on several machines: each machine is
// reached at its own addresses and keeps its own group, whatever the first one holds.
#include "JobsInTests.h"
#include "ProbeGate.h"
#include "RecordingDesktop.h"
#include "RecordingDialogs.h"
#include "StoredMachines.h"
#include "network/HmiActions.h"
#include "network/ReachabilitySweep.h"
#include "ui/SelectedRows.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTreeView>

#include <gtest/gtest.h>

#include <numeric>

namespace {

const QString Number = QStringLiteral("10010001");

// Three rows share one drawing number, so only the slave number tells their addresses apart. The
// view is declared after the machines it shows, and the answerer after the runner it refers to, so
// each is destroyed before what it uses.
class SharedNumberRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // On subnet 17: slave 0 (hosts .1-.3), slave 2 (.21-.23), slave 4 (.41-.43).
        machines.add(Number, "17", StoredMachines::slave(0), "Cold");
        machines.addOlderRow(Number, "17", 2, "Transfer");
        machines.addOlderRow(Number, "17", 4, "Washing");
        machines.load();
        tree.setModel(&machines.list);
        tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree.setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    void selectRow(int row)
    {
        // ClearAndSelect drops the row chosen before, so exactly one row stays selected and the
        // actions below have a single machine to act on.
        tree.selectionModel()->select(machines.list.index(row, 0),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
    }

    StoredMachines machines;
    QTreeView tree;
    RecordingDialogs dialogs;
    RecordingDesktop desktop;
    JobRunner runner;
    TestAnswerer answerer{runner};
};

TEST_F(SharedNumberRowsTest, EveryActionReachesTheSelectedRowsOwnAddresses)
{
    ASSERT_EQ(machines.list.rowCount(), 3);
    // The HMI is the second host of a machine's range, with ten hosts per slave number: slave 2
    // gives 2 * 10 + 2 = 22, slave 4 gives 42.
    const char* const hmis[] = {"172.17.17.2", "172.17.17.22", "172.17.17.42"};
    for (int row = 0; row < 3; ++row) {
        selectRow(row);
        const QString hmi = QString::fromLatin1(hmis[row]);

        // The recorder keeps what earlier rows opened; emptying it makes the count of one below
        // speak of this row alone.
        desktop.urls.clear();
        OpenHmiWebserver(&tree, chosenMachine(&tree), machines.store);
        ASSERT_EQ(desktop.urls.size(), 1) << row;
        EXPECT_EQ(desktop.urls.first().host(), hmi) << row;

        desktop.started.clear();
        QStringList probed;
        OpenSmartClient(
            &tree, selectedMachines(&tree), machines.store,
            [&probed](const QString& address) {
                // The list is a local captured by reference, so it is read only after
                // waitForJobs(). Answering true lets the client start.
                probed.append(address);
                return true;
            },
            runner);
        waitForJobs(runner);
        EXPECT_EQ(probed, QStringList{hmi}) << row;
        ASSERT_EQ(desktop.started.size(), 1) << row;
        EXPECT_EQ(desktop.started.first().arguments, QStringList{hmi}) << row;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Only the third machine's CPU answers: it alone is online, each row in its own group.
TEST_F(SharedNumberRowsTest, PingAllProbesAndColoursEachRowByItsOwnValues)
{
    ProbeGate gate;
    gate.answer(QStringLiteral("172.17.17.41"), true);
    gate.openAll(false);
    ReachabilitySweep sweep(&machines.list, machines.store, gate.probe());
    // The spy is attached before the sweep starts, so the finish cannot pass unseen.
    QSignalSpy finished(&sweep, &ReachabilitySweep::finished);
    sweep.start({0, 1, 2});
    ASSERT_TRUE(finished.wait(30000));

    QStringList probed = gate.started();
    // The order in which probes start is not part of the check. The sort is by text, which puts
    // .21 to .23 before .3.
    probed.sort();
    EXPECT_EQ(probed, (QStringList{"172.17.17.1", "172.17.17.2", "172.17.17.21", "172.17.17.22",
                                   "172.17.17.23", "172.17.17.3", "172.17.17.41", "172.17.17.42",
                                   "172.17.17.43"}));
    // The one answer, .41, is the CPU of slave 4. Matching answers by drawing number would turn
    // these first two rows online as well.
    EXPECT_EQ(machines.list.tags(0), (QStringList{"Offline", "Cold"}));
    EXPECT_EQ(machines.list.tags(1), (QStringList{"Offline", "Transfer"}));
    EXPECT_EQ(machines.list.tags(2), (QStringList{"Online", "Washing"}));
}

} // namespace
