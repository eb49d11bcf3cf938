#include "PlantNetwork.h"
#include "app/AppPaths.h"
#include "register/MachineStore.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PingAllCli, PrintsEachStoredMachineByDrawingNumberWithItsCellsAndTag)
{
    SKIP_WITHOUT_PLANT_NETWORK();
    PlantNetwork plant;
    ASSERT_TRUE(plant.answer(QStringLiteral("172.17.3.1"))) << qPrintable(plant.error());
    ASSERT_TRUE(plant.answer(QStringLiteral("172.17.4.23"))) << qPrintable(plant.error());

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOCALAPPDATA"), home.path());
    const AppPaths paths = AppPaths::resolve(QStringLiteral(DORVIK_BUNDLE_DIR), environment);
    ASSERT_TRUE(QDir().mkpath(paths.DataPath));
    MachineStore store(paths.storeFile());
    store.FirstStartSql();
    const auto add = [&](const char* drawingNr, const char* octet, qint64 slave,
                         const char* group) {
        store.InsertMachine(drawingNr, "Machine", octet, QVariant::fromValue<qint64>(1), "", "", "",
                            group, QVariant::fromValue<qint64>(slave));
    };
    add("30", "4", 2, "Cold");
    add("010", "3", 0, "Chicks");
    add("20", "", 0, "Cold");

    QProcess cli;
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-cli"), {QStringLiteral("ping-all")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().constData();
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()),
              QStringLiteral("010\tOnline\tOffline\tOffline\tOnline\n"
                             "20\t\t\t\t\n"
                             "30\tOffline\tOffline\tOnline\tOnline\n"));
}

} // namespace
