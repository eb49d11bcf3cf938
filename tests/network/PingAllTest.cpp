#include "PlantNetwork.h"
#include "StoredMachines.h"
#include "network/PingAddress.h"
#include "network/PingAllCommand.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

QWidget* progressWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("pingProgress"))
            return widget;
    }
    return nullptr;
}

class PingAllTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setGeometry(101, 50, 801, 600);
        tree = new QTreeView(&window);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    }

    void start()
    {
        machines.load();
        tree->setModel(&machines.list);
        command = std::make_unique<PingAllCommand>(&window, tree, &machines.list, machines.store);
    }
    void select(const QString& drawingNr)
    {
        tree->selectionModel()->select(machines.list.index(machines.rowOf(drawingNr), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The real probe, recording each address with the bar as it stood at that probe.
    void recordRealProbes()
    {
        command->setProbe([this](const QString& address) {
            probed.append(address);
            if (QWidget* progress = progressWindow()) {
                const auto* bar = progress->findChild<QProgressBar*>();
                barMaximum = bar->maximum();
                barValue = bar->value();
            }
            return PingAddress(address);
        });
    }

    StoredMachines machines;
    QWidget window;
    QTreeView* tree = nullptr;
    std::unique_ptr<PingAllCommand> command;
    QStringList probed;
    int barMaximum = -1;
    int barValue = -1;
};

TEST_F(PingAllTest, AnsweringAndSilentDevicesGiveTheCellsAndRowColours)
{
    SKIP_WITHOUT_PLANT_NETWORK();
    PlantNetwork plant;
    ASSERT_TRUE(plant.error().isEmpty()) << qPrintable(plant.error());
    for (const char* address :
         {"172.17.5.1", "172.17.5.2", "172.17.6.3", "172.17.7.23", "172.17.9.42"})
        ASSERT_TRUE(plant.answer(QString::fromLatin1(address))) << qPrintable(plant.error());

    machines.add("1001", "5", StoredMachines::slave(0), "Cold");
    machines.add("1002", "6", StoredMachines::slave(0), "Transfer");
    machines.add("1003", "7", StoredMachines::slave(2), "Chicks");
    machines.add("1004", "8", StoredMachines::slave(3), "Washing");
    machines.add("1005", "009", StoredMachines::slave(4), "Utility");
    start();
    select("1002");
    select("1004");
    recordRealProbes();

    command->check_reachable();

    const struct
    {
        const char* drawingNr;
        QStringList cells;
        QStringList tags;
    } expected[] = {
        {"1001", {"Online", "Online", "Offline"}, {"Online", "Cold"}},
        {"1002", {"Offline", "Offline", "Online"}, {"Offline", "Transfer"}}, // slave 0: IO ignored
        {"1003", {"Offline", "Offline", "Online"}, {"Online", "Chicks"}},    // slave 2: IO counts
        {"1004", {"Offline", "Offline", "Offline"}, {"Offline", "Washing"}},
        {"1005", {"Offline", "Online", "Offline"}, {"Offline", "Utility"}}, // HMI never colours
    };
    for (const auto& row : expected) {
        EXPECT_EQ(machines.pingCells(row.drawingNr), row.cells) << row.drawingNr;
        EXPECT_EQ(machines.list.tags(machines.rowOf(row.drawingNr)), row.tags) << row.drawingNr;
    }
    EXPECT_EQ(probed.mid(6, 3), (QStringList{"172.17.7.21", "172.17.7.22", "172.17.7.23"}));
    EXPECT_EQ(probed.last(), QStringLiteral("172.17.9.43"));
    EXPECT_EQ(machines.list.index(machines.rowOf("1003"), 0).data(Qt::ForegroundRole),
              QVariant(QColor(0x00, 0x52, 0x00)));
    EXPECT_EQ(machines.list.index(machines.rowOf("1004"), 0).data(Qt::ForegroundRole),
              QVariant(QColor(0x8B, 0x00, 0x00)));
    EXPECT_EQ(barMaximum, 16);
    EXPECT_EQ(barValue, 15);
    EXPECT_EQ(progressWindow(), nullptr);
    // The upper of the two selected rows was taken out of the selection.
    const QModelIndexList selected = tree->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), machines.rowOf("1004"));
}

TEST_F(PingAllTest, RowsWithoutSubnetOrStoredGroupAreNotProbedEvenWhenTheirDevicesAnswer)
{
    SKIP_WITHOUT_PLANT_NETWORK();
    PlantNetwork plant;
    ASSERT_TRUE(plant.answer(QStringLiteral("172.17.5.1"))) << qPrintable(plant.error());
    machines.add("2001", "5", StoredMachines::slave(0), "");
    machines.add("2002", "", StoredMachines::slave(0), "Cold");
    start();
    machines.list.setCell(0, MachineListModel::CPU, QStringLiteral("Online"));
    recordRealProbes();

    command->check_reachable();

    EXPECT_TRUE(probed.isEmpty());
    EXPECT_EQ(machines.pingCells("2001"), (QStringList{"", "", ""}));
    EXPECT_EQ(machines.list.tags(machines.rowOf("2001")), QStringList());
    EXPECT_EQ(machines.list.tags(machines.rowOf("2002")), QStringList{"Cold"});
}

TEST_F(PingAllTest, ProgressWindowIsABorderless210By40BoxCentredOnTheWindow)
{
    machines.add("1", "5", StoredMachines::slave(0), "Cold");
    start();
    QWidget* seen = nullptr;
    command->setProbe([&](const QString&) {
        seen = progressWindow();
        EXPECT_NE(seen, nullptr);
        if (seen) {
            EXPECT_EQ(seen->windowTitle(), QStringLiteral("Progress bar"));
            EXPECT_TRUE(seen->windowFlags().testFlag(Qt::FramelessWindowHint));
            EXPECT_EQ(seen->minimumSize(), QSize(210, 40));
            EXPECT_EQ(seen->maximumSize(), QSize(210, 40));
            // 101 + 801 / 2 - 105 = 396.5 and 50 + 600 / 2 - 20 = 330, cut to whole pixels.
            EXPECT_EQ(seen->pos(), QPoint(396, 330));
            EXPECT_FALSE(seen->isModal());
        }
        return false;
    });

    command->check_reachable();

    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(progressWindow(), nullptr);
}

TEST_F(PingAllTest, ASecondPingAllDuringTheSweepDoesNothingAndCancelStopsIt)
{
    machines.add("1", "5", StoredMachines::slave(0), "Cold");
    machines.add("2", "6", StoredMachines::slave(0), "Cold");
    start();
    command->setProbe([this](const QString& address) {
        probed.append(address);
        EXPECT_TRUE(command->isRunning());
        command->check_reachable();
        if (probed.size() == 2)
            command->cancel();
        return true;
    });

    command->check_reachable();

    EXPECT_EQ(probed, (QStringList{"172.17.5.1", "172.17.5.2"}));
    EXPECT_FALSE(command->isRunning());
    EXPECT_EQ(progressWindow(), nullptr);

    // A later Ping all runs again in full.
    probed.clear();
    command->setProbe([this](const QString& address) {
        probed.append(address);
        return true;
    });
    command->check_reachable();
    EXPECT_EQ(probed.size(), 6);
}

TEST_F(PingAllTest, AnEmptyListOpensAndClosesTheProgressWindowWithoutProbing)
{
    start();
    command->setProbe([this](const QString& address) {
        probed.append(address);
        return true;
    });
    command->check_reachable();
    EXPECT_TRUE(probed.isEmpty());
    EXPECT_EQ(progressWindow(), nullptr);
}

} // namespace
