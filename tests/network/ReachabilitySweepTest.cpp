#include "network/ReachabilitySweep.h"
#include "StoredMachines.h"

#include <gtest/gtest.h>

namespace {

const QStringList NoCells = {QString(), QString(), QString()};

class ReachabilitySweepTest : public ::testing::Test
{
protected:
    // Probes answer for the addresses in `answering`; every probe is recorded.
    void sweep(const SweepStep& step = [] { return true; })
    {
        sweepReachability(
            machines.list, machines.store,
            [this](const QString& address) {
                probed.append(address);
                return answering.contains(address);
            },
            [&] {
                ++steps;
                return step();
            });
    }

    StoredMachines machines;
    QStringList answering;
    QStringList probed;
    int steps = 0;
};

TEST_F(ReachabilitySweepTest, RowsThatCannotFormAnAddressAreNeitherProbedNorStepped)
{
    machines.add("1", "", StoredMachines::slave(0), "Cold");    // no subnet
    machines.add("2", "5", StoredMachines::slave(0), "");       // no group
    machines.add("3", "5", QString(), "Cold");                  // empty slave number
    machines.add("4", "5", QStringLiteral("12"), "Cold");       // slave number not 0-9
    machines.add("5", "300", StoredMachines::slave(0), "Cold"); // octet not 0-255
    machines.add("6", "abc", StoredMachines::slave(0), "Cold"); // octet not a number
    machines.load();
    machines.list.appendRow({"7", "Not stored", "5", "", "", ""}, {"Cold"});
    for (int row = 0; row < machines.list.rowCount(); ++row) {
        machines.list.setCell(row, MachineListModel::CPU, QStringLiteral("Online"));
        machines.list.setTags(row, {QStringLiteral("Online"), QStringLiteral("Cold")});
    }

    sweep();

    EXPECT_TRUE(probed.isEmpty());
    EXPECT_EQ(steps, 0);
    for (int row = 0; row < machines.list.rowCount(); ++row) {
        EXPECT_EQ(machines.pingCells(machines.list.cell(row, 0)), NoCells) << row;
        EXPECT_EQ(machines.list.tags(row), (QStringList{"Online", "Cold"})) << row;
    }
}

TEST_F(ReachabilitySweepTest, RowsAreProbedInDisplayOrderOneStepPerProbe)
{
    machines.add("20", "8", StoredMachines::slave(1), "Cold");
    machines.add("10", "010", StoredMachines::slave(0), "Washing");
    machines.load();
    machines.list.sortMachineView(MachineListModel::DrawingNr, true);

    sweep();

    EXPECT_EQ(probed, (QStringList{"172.17.8.11", "172.17.8.12", "172.17.8.13", "172.17.10.1",
                                   "172.17.10.2", "172.17.10.3"}));
    EXPECT_EQ(steps, 6);
    EXPECT_LT(steps, sweepProgressMaximum(machines.list.rowCount()));
    EXPECT_EQ(machines.list.tags(machines.rowOf("10")), (QStringList{"Offline", "Washing"}));
}

TEST_F(ReachabilitySweepTest, AStepThatSaysStopEndsTheSweepBeforeTheNextProbe)
{
    machines.add("1", "5", StoredMachines::slave(0), "Cold");
    machines.add("2", "6", StoredMachines::slave(0), "Cold");
    machines.load();

    sweep([this] { return steps < 2; });

    EXPECT_EQ(probed, QStringList{"172.17.5.1"});
    EXPECT_EQ(machines.pingCells("1"), (QStringList{"Offline", "", ""}));
    EXPECT_EQ(machines.pingCells("2"), NoCells);
}

// Between probes the window handles events, so rows can vanish or change under the sweep.
TEST_F(ReachabilitySweepTest, RowsChangedBetweenProbesAreSkippedOrProbedWithTheirNewValues)
{
    machines.add("1", "5", StoredMachines::slave(0), "Cold");
    machines.add("2", "6", StoredMachines::slave(0), "Cold");
    machines.add("3", "7", StoredMachines::slave(0), "Cold");
    machines.load();

    sweep([this] {
        if (steps == 2) {
            machines.list.removeRowAt(machines.rowOf("1"));
            machines.store.UpdateMachine("2", "2", "Machine", "6", "Cold",
                                         StoredMachines::slave(4));
            machines.list.setCell(machines.rowOf("2"), MachineListModel::IpAdres, "9");
        }
        if (steps == 7)
            machines.store.UpdateMachine("3", "3", "Machine", "7", "Cold", QString());
        return true;
    });

    EXPECT_EQ(probed, (QStringList{"172.17.5.1", "172.17.9.41", "172.17.9.42", "172.17.9.43",
                                   "172.17.7.1"}));
    EXPECT_EQ(machines.pingCells("3"), (QStringList{"Offline", "", ""}));
}

} // namespace
