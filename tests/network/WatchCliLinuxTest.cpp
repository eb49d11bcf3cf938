// Ctrl+C, which ends the watch, is a signal on Linux; the watch itself is tested everywhere.
#include "CliHome.h"
#include "CoreApplication.h"
#include "PlantNetwork.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>

namespace {

// dorvik-cli watch prints each change as it happens, stores it as the window does, and ends
// on Ctrl+C.
TEST(WatchCli, PrintsEachChangeAsItHappensAndEndsOnInterrupt)
{
    ensureCoreApplication();
    SKIP_WITHOUT_PLANT_NETWORK();
    PlantNetwork plant;
    // The cpu address of the machine added below with "4" in its third field; lines[0] must report
    // it.
    const QString cpu = QStringLiteral("172.17.4.1");
    ASSERT_TRUE(plant.answer(cpu)) << qPrintable(plant.error());

    CliHome machines;
    machines.addMachine("2001", "Washer", "4", 0, "Washing");

    QProcess cli;
    cli.setProcessEnvironment(machines.environment);
    cli.start(QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-cli"),
              {QStringLiteral("watch"), QStringLiteral("--period"), QStringLiteral("1"),
               QStringLiteral("--json")});
    QList<nlohmann::json> lines;
    // Takes whole lines only, since parse would throw on half of one. The lines add up, so count
    // is the total so far, not the number of new ones. qWaitFor keeps the event loop running,
    // which lets QProcess take in output between checks.
    const auto waitForLines = [&](qsizetype count) {
        return QTest::qWaitFor(
            [&] {
                while (cli.canReadLine())
                    lines.append(nlohmann::json::parse(cli.readLine().toStdString()));
                return lines.size() >= count;
            },
            30000);
    };
    // Only the cpu address was made to answer, so cpu is up and hmi down.
    ASSERT_TRUE(waitForLines(3)) << cli.readAllStandardError().constData();
    EXPECT_EQ(lines[0]["drawingNr"], "2001");
    EXPECT_EQ(lines[0]["device"], "cpu");
    EXPECT_EQ(lines[0]["address"], "172.17.4.1");
    EXPECT_EQ(lines[0]["state"], "up");
    EXPECT_TRUE(lines[0]["time"].get<std::string>().ends_with("Z"));
    EXPECT_EQ(lines[1]["device"], "hmi");
    EXPECT_EQ(lines[1]["state"], "down");
    EXPECT_EQ(lines[2]["device"], "io");

    // Only the cpu changes state here, so one more line is expected, the fourth.
    ASSERT_TRUE(plant.silence(cpu));
    ASSERT_TRUE(waitForLines(4));
    EXPECT_EQ(lines[3]["device"], "cpu");
    EXPECT_EQ(lines[3]["state"], "down");

    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(30000));
    // NormalExit shows that the program handled SIGINT and ended by itself; a process killed by
    // the signal would give CrashExit.
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_EQ(lines.size(), 4);
    // Four printed lines, four stored changes, newest first: the first entry is the cpu falling
    // silent.
    const QList<DeviceChange> history = machines.store.SelectHistory(QStringLiteral("2001"));
    ASSERT_EQ(history.size(), 4);
    EXPECT_FALSE(history.first().Answered);
    EXPECT_EQ(history.first().Device, QStringLiteral("CPU"));
}

} // namespace
