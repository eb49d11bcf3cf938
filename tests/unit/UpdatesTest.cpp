#include "app/Updates.h"
#include "StandIn.h"
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(UpdateScript, TheLastVersionTextCounts)
{
    struct Case
    {
        QByteArray script;
        std::optional<QString> last;
    } cases[] = {
        {"[Update]\nVersion=V1.9.9\nVersion=V1.2.0\n", QStringLiteral("V1.2.0")},
        {"V1.3.0", QStringLiteral("V1.3.0")},
        {"old=V1.1.9 ", QStringLiteral("V1.1.9")},
        {"V1-2x0", QStringLiteral("V1-2x0")},
        {"V12.34.567 V1.2", QStringLiteral("V12.34.567")},
        {"no version here v1.2.0", std::nullopt},
        {"", std::nullopt},
        {"V1.2.0 \xff\xfe", std::nullopt}, // not UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastVersionIn(c.script), c.last) << c.script.toStdString();
}

TEST(UpdateServer, EnvironmentReplacesTheBuiltInAddress)
{
    QProcessEnvironment environment;
    EXPECT_EQ(updateServer(environment).scheme(), QStringLiteral("https"));
    environment.insert(QStringLiteral("DORVIK_UPDATE_URL"), QStringLiteral("http://127.0.0.1:8/"));
    const QUrl server = updateServer(environment);
    EXPECT_EQ(updateScriptUrl(server).toString(),
              QStringLiteral("http://127.0.0.1:8/Dorvik/updatescript.ini"));
    EXPECT_EQ(whatIsNewUrl(server).toString(),
              QStringLiteral("http://127.0.0.1:8/Dorvik/whatisnew.html"));
}

TEST(SingleInstance, OwnAndParentProcessesDoNotCount)
{
    const QList<ProcessInfo> processes = {
        {100, 1, QStringLiteral("Dorvik")},   // this program
        {50, 1, QStringLiteral("Dorvik")},    // the launcher that started it
        {70, 1, QStringLiteral("dorvik")},    // another name
        {71, 1, QStringLiteral("Dorvik.sh")}, // another name
    };
    EXPECT_FALSE(anotherCopyRunning(processes, QStringLiteral("Dorvik"), 100, 50));
    EXPECT_TRUE(anotherCopyRunning(processes, QStringLiteral("Dorvik"), 100, 1));
    EXPECT_TRUE(anotherCopyRunning(processes + QList<ProcessInfo>{{200, 7, "Dorvik"}},
                                   QStringLiteral("Dorvik"), 100, 50));
}

TEST(SingleInstance, EnumerationFindsThisProcessAndItsParent)
{
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    bool foundSelf = false;
    for (const ProcessInfo& process : runningProcesses()) {
        if (process.id == ownProcessId()) {
            foundSelf = true;
            EXPECT_EQ(process.parentId, parentProcessId());
#ifdef Q_OS_LINUX
            EXPECT_EQ(process.imageName, QStringLiteral("dorvik_unit_tes")); // cut at 15
#endif
        }
    }
    EXPECT_TRUE(foundSelf);
}

// The guard as start-up asks it, against a real process that carries the program's image name
// (started from a copy of the stand-in, so no second window opens).
TEST(SingleInstance, ARunningProcessWithTheProgramsImageNameIsAnotherCopy)
{
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    const auto guard = [] {
        return anotherCopyRunning(runningProcesses(), programImageName(), ownProcessId(),
                                  parentProcessId());
    };
    ASSERT_FALSE(guard()) << "a copy of the program already runs on this machine";

    QTemporaryDir folder;
    const QString baseName = QFileInfo(programImageName()).completeBaseName();
    const QString copy = installStandIn(folder.path(), baseName);
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_EQ(QFileInfo(copy).fileName(), programImageName());
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DORVIK_STAND_IN_WAIT"), QStringLiteral("1"));
    second.setProcessEnvironment(environment);
    second.start(copy, {});
    ASSERT_TRUE(second.waitForStarted());
    EXPECT_TRUE(guard());

    second.closeWriteChannel();
    ASSERT_TRUE(second.waitForFinished());
    EXPECT_FALSE(guard());
}

} // namespace
