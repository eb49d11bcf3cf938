/*
 * Runs the built dorvik-cli with ping-all as a separate process and checks what it prints and
 * stores. PlantNetwork makes chosen addresses answer, and CliHome holds the machines and the
 * environment that leads the process to them. Addresses and machines therefore have to be set up
 * before the process starts. The tests compare the tab-separated lines, the JSON lines and the
 * last answers that the process left in the store.
 */
#include "CliHome.h"
#include "PlantNetwork.h"

#include <QProcess>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(PingAllCli, PrintsEachStoredMachineByDrawingNumberWithItsCellsAndTag)
{
    SKIP_WITHOUT_PLANT_NETWORK();
    PlantNetwork plant;
    ASSERT_TRUE(plant.answer(QStringLiteral("172.17.3.1"))) << qPrintable(plant.error());
    ASSERT_TRUE(plant.answer(QStringLiteral("172.17.4.23"))) << qPrintable(plant.error());

    CliHome machines;
    machines.addMachine("30", "Machine", "4", 2, "Cold");
    machines.addMachine("010", "Machine", "3", 0, "Chicks");
    machines.addMachine("20", "Machine", "", 0, "Cold");

    // Returns the standard output of one run. The checks inside are EXPECTs because ASSERT returns
    // without a value, which a lambda returning a string does not allow.
    const auto pingAll = [&](const QStringList& arguments) {
        QProcess cli;
        cli.setProcessEnvironment(machines.environment);
        cli.start(QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-cli"),
                  QStringList{QStringLiteral("ping-all")} + arguments);
        EXPECT_TRUE(cli.waitForFinished(30000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().constData();
        return QString::fromUtf8(cli.readAllStandardOutput());
    };
    // The columns are number, CPU, HMI, IO and tag, in order of number and not of adding. One
    // answering device makes the tag Online, as for 30. Machine 20 has no octet and keeps its line
    // with empty cells.
    EXPECT_EQ(pingAll({}), QStringLiteral("010\tOnline\tOffline\tOffline\tOnline\n"
                                          "20\t\t\t\t\n"
                                          "30\tOffline\tOffline\tOnline\tOnline\n"));

    // The answers of the first run are the last answers the second one reports.
    QStringList lastAnswered;
    // The store was written by the other process and is read here. It lists only devices that
    // answered, so the silent ones do not appear.
    for (const DeviceAnswer& answer : machines.store.SelectLastAnswers())
        lastAnswered << answer.DrawingNr + "/" + answer.Device;
    lastAnswered.sort();
    EXPECT_EQ(lastAnswered, (QStringList{"010/CPU", "30/IO"}));
    const QStringList lines = pingAll({QStringLiteral("--json")}).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    const nlohmann::json first = nlohmann::json::parse(lines[0].toStdString());
    EXPECT_EQ(first["drawingNr"], "010");
    EXPECT_EQ(first["cpu"]["state"], "Online");
    EXPECT_TRUE(first["cpu"]["lastAnswered"].get<std::string>().ends_with("Z"));
    EXPECT_EQ(first["hmi"]["state"], "Offline");
    EXPECT_TRUE(first["hmi"]["lastAnswered"].is_null());
    EXPECT_EQ(first["tag"], "Online");
    EXPECT_EQ(first["probedBy"], "raw ICMP socket"); // root, in a namespace without ICMP sockets
    const nlohmann::json skipped = nlohmann::json::parse(lines[1].toStdString());
    EXPECT_EQ(skipped["drawingNr"], "20");
    // A machine that was not probed has null in JSON, which keeps it apart from one that was
    // probed and is "Offline".
    EXPECT_TRUE(skipped["cpu"]["state"].is_null());
    EXPECT_TRUE(skipped["tag"].is_null());
    const nlohmann::json third = nlohmann::json::parse(lines[2].toStdString());
    EXPECT_EQ(third["io"]["state"], "Online");
    EXPECT_EQ(third["tag"], "Online");
}

// An older register holds one number on two machines: each is probed at its own addresses.
TEST(PingAllCli, EachMachineOfANumberHeldTwiceIsProbedAtItsOwnAddresses)
{
    SKIP_WITHOUT_PLANT_NETWORK();
    PlantNetwork plant;
    // With octet 5 the first machine's devices are at 11 to 13 (slave 1) and the second's at 21 to
    // 23 (slave 2), so only the second one's CPU answers. Matching results by drawing number would
    // mix up the two lines.
    ASSERT_TRUE(plant.answer(QStringLiteral("172.17.5.21"))) << qPrintable(plant.error());
    CliHome machines;
    machines.addMachine("40", "Machine", "5", 1, "Cold");
    {
        // The second row with number 40 is inserted by SQL directly. The braces close this
        // connection before the CLI opens the database.
        SQLite::Database db(machines.store.location().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO tbMachines (DrawingNr, Name, ipAdres, Projectid, Tags, SlaveNumber) "
                "VALUES ('40', 'Machine', 5, 1, 'Chicks', 2)");
    }
    QProcess cli;
    cli.setProcessEnvironment(machines.environment);
    cli.start(QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-cli"), {QStringLiteral("ping-all")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().constData();
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()),
              QStringLiteral("40\tOffline\tOffline\tOffline\tOffline\n"
                             "40\tOnline\tOffline\tOffline\tOnline\n"));
}

} // namespace
