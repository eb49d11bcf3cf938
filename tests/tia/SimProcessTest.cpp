// dorvik-tia-sim as a person runs it beside Dorvik: a simulated portal in a process of its own,
// reached by dorvik-cli through Openness, saved and stopped from another command.
#include "TestSystem.h"
#include "TiaCliTest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <memory>

namespace {

const QString SimProgram = QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-tia-sim");

class SimProcess : public TiaCli
{
protected:
    void SetUp() override
    {
        if (!testsystem::localSocketsAreFiles())
            GTEST_SKIP() << "simulated portals are found through their socket files, and local "
                            "sockets here are named pipes, not files";
        TiaCli::SetUp();
    }
    ~SimProcess() override
    {
        for (const auto& portal : m_portals) {
            if (portal->state() != QProcess::NotRunning) {
                portal->kill();
                portal->waitForFinished();
            }
        }
    }

    // Starts "dorvik-tia-sim run FILES" and returns once it says it runs.
    QProcess* startPortal(const QStringList& files)
    {
        auto portal = std::make_unique<QProcess>();
        portal->start(SimProgram, QStringList{QStringLiteral("run")} + files);
        while (!portal->canReadLine() && portal->waitForReadyRead(30000)) {
        }
        EXPECT_TRUE(QString::fromUtf8(portal->readLine()).contains(QStringLiteral("running")))
            << portal->readAllStandardError().toStdString();
        m_portals.push_back(std::move(portal));
        return m_portals.back().get();
    }

    CliResult sim(const QString& command) const
    {
        QProcess process;
        process.start(SimProgram, {command});
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // A copy of the example plant's project, as the engineer would take one.
    QString examplePlantProject()
    {
        const QString copy = path(QStringLiteral("Projects/10010001/10010001.ap19"));
        QDir().mkpath(QFileInfo(copy).path());
        EXPECT_TRUE(QFile::copy(
            QStringLiteral(DORVIK_SOURCE_DIR "/examples/plant/Projects/10010001/10010001.ap19"),
            copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }

    // Each device's name, its CPU or panel item's name and that item's first node.
    static QStringList devicesIn(const QString& file)
    {
        QFile saved(file);
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        QStringList shown;
        for (const auto& value :
             QJsonDocument::fromJson(saved.readAll())[QStringLiteral("devices")].toArray()) {
            const QJsonObject station = value.toObject();
            const QJsonObject item = station[QStringLiteral("items")][1].toObject();
            shown.append(station[QStringLiteral("name")].toString() + QLatin1Char(' ') +
                         item[QStringLiteral("name")].toString() + QLatin1Char(' ') +
                         item[QStringLiteral("items")][0][QStringLiteral("nodes")][0].toString());
        }
        return shown;
    }

    QStringList socketsLeft() const
    {
        return QDir(runtimeFolder() + QStringLiteral("/dorvik-tia-sim"))
            .entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_portals;
};

} // namespace

TEST_F(SimProcess, RenameSaveAndDumpScriptOnThePortalOfAnotherProcess)
{
    const QString project = examplePlantProject();
    QProcess* portal = startPortal({project});

    const CliResult rename = run({QStringLiteral("rename"), QStringLiteral("10010001"),
                                  QStringLiteral("10010005"), QString(), QStringLiteral("9")});
    EXPECT_EQ(rename.status, 0) << rename.err.toStdString();
    EXPECT_EQ(devicesIn(project),
              (QStringList{QStringLiteral("PLC_10010001 PLC_10010001 172.17.5.11"),
                           QStringLiteral("HMI_10010001 HMI_10010001 172.17.5.12")}))
        << "changed before the portal saves";

    const CliResult save = sim(QStringLiteral("save"));
    EXPECT_EQ(save.status, 0) << save.err.toStdString();
    EXPECT_EQ(save.out, QStringLiteral("Saved ") + project + QLatin1Char('\n'));
    EXPECT_EQ(devicesIn(project),
              (QStringList{QStringLiteral("PLC_10010005 PLC_10010005 172.17.9.11"),
                           QStringLiteral("HMI_10010005 HMI_10010005 172.17.9.12")}));

    const QString dumpFolder = path(QStringLiteral("dump"));
    QDir().mkpath(dumpFolder);
    const CliResult dump = run({QStringLiteral("dump-script"), QStringLiteral("10010001"),
                                dumpFolder, QStringLiteral("DbParam")});
    EXPECT_EQ(dump.status, 0) << dump.err.toStdString();
    const QString script = dumpFolder + QStringLiteral("/PLC_10010005_DbParam.txt");
    EXPECT_TRUE(dump.out.contains(QStringLiteral("PLC_10010005_DbParam.txt")))
        << dump.out.toStdString();
    QFile written(script);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << script.toStdString();
    EXPECT_TRUE(written.readAll().startsWith(
        "oFile.LinePrint(\"Speed\" & sDelimiter & SmartTags(\"DbParam.Param.Speed\")"));

    // Both sides journal: dorvik-cli's Openness calls and what the portal process served.
    const QStringList calls = journalCalls();
    for (const QString& call :
         {QStringLiteral("run"), QStringLiteral("GetProcesses"), QStringLiteral("Attach"),
          QStringLiteral("SetAttribute"), QStringLiteral("change"), QStringLiteral("Dispose"),
          QStringLiteral("save"), QStringLiteral("GoOffline"), QStringLiteral("Export")})
        EXPECT_TRUE(calls.contains(call))
            << call.toStdString() << " in " << calls.join(u' ').toStdString();
    EXPECT_EQ(calls.count(QStringLiteral("Attach")), 8)
        << "two commands, each looking before it attaches, seen from each side";

    // An export there that cannot be read is an error on standard error and in the exit status;
    // the run goes on to the others.
    QFile broken(dumpFolder + QStringLiteral("/PLC_9_DbParam.xml"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<Document>");
    broken.close();
    const CliResult failed = run({QStringLiteral("dump-script"), QStringLiteral("10010001"),
                                  dumpFolder, QStringLiteral("DbParam")});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.startsWith(QStringLiteral("XML parse error: ")))
        << failed.err.toStdString();
    EXPECT_TRUE(failed.out.contains(QStringLiteral("PLC_10010005_DbParam.txt")))
        << failed.out.toStdString();

    const CliResult stop = sim(QStringLiteral("stop"));
    EXPECT_EQ(stop.status, 0) << stop.err.toStdString();
    EXPECT_TRUE(portal->waitForFinished(30000));
    EXPECT_EQ(portal->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(portal->exitCode(), 0);
    EXPECT_EQ(socketsLeft(), QStringList());
}

TEST_F(SimProcess, StopEndsEveryPortalWithoutSavingAndAttachFindsTheRightOne)
{
    const QString first = writeProject(
        QStringLiteral("a/1001/1001.ap19"),
        projectJson(QStringLiteral("1001"),
                    {plcDevice(QStringLiteral("PLC_1001"), QStringLiteral("172.17.5.11"))}));
    const QString second = writeProject(
        QStringLiteral("b/1002/1002.ap19"),
        projectJson(QStringLiteral("1002"),
                    {plcDevice(QStringLiteral("PLC_1002"), QStringLiteral("172.17.6.11"))}));
    QProcess* one = startPortal({first});
    QProcess* two = startPortal({second});

    EXPECT_EQ(
        run({QStringLiteral("rename"), QStringLiteral("1002"), QStringLiteral("1007")}).status, 0);
    const CliResult stop = sim(QStringLiteral("stop"));
    EXPECT_EQ(stop.status, 0) << stop.err.toStdString();
    EXPECT_TRUE(one->waitForFinished(30000));
    EXPECT_TRUE(two->waitForFinished(30000));
    EXPECT_EQ(devicesIn(second), QStringList{QStringLiteral("PLC_1002 PLC_1002 172.17.6.11")})
        << "stopping does not save";
    EXPECT_EQ(socketsLeft(), QStringList());

    const CliResult nothing = sim(QStringLiteral("save"));
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.err, QStringLiteral("dorvik-tia-sim: no simulated TIA Portal is running\n"));
    EXPECT_EQ(run({QStringLiteral("rename"), QStringLiteral("1002"), QStringLiteral("1007")}).err,
              QStringLiteral("dorvik-cli: Tia portal not running\n"));
}

TEST_F(SimProcess, RenameAndDumpScriptActOnTheProjectThatThePathNames)
{
    // Two projects 1007 whose CPUs hold the data block DbParam.
    const auto write = [this](const QString& folder) {
        QJsonObject station = plcDevice(QStringLiteral("PLC_1007"), QStringLiteral("172.17.5.11"));
        QJsonArray items = station[QStringLiteral("items")].toArray();
        QJsonObject cpu = items[1].toObject();
        const QJsonObject block{
            {QStringLiteral("name"), QStringLiteral("DbParam")},
            {QStringLiteral("type"), QStringLiteral("GlobalDB")},
            {QStringLiteral("number"), 1},
            {QStringLiteral("members"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Speed")},
                                    {QStringLiteral("datatype"), QStringLiteral("Int")}}}}};
        cpu.insert(QStringLiteral("software"),
                   QJsonObject{{QStringLiteral("blocks"), QJsonArray{block}}});
        items[1] = cpu;
        station.insert(QStringLiteral("items"), items);
        return writeProject(folder + QStringLiteral("/1007/1007.ap19"),
                            projectJson(QStringLiteral("1007"), {station}));
    };
    const QString first = write(QStringLiteral("a"));
    const QString second = write(QStringLiteral("b"));
    startPortal({first});
    startPortal({second});

    const CliResult shared =
        run({QStringLiteral("rename"), QStringLiteral("1007"), QStringLiteral("1008")});
    EXPECT_EQ(shared.status, 1);
    EXPECT_EQ(shared.err.count(QLatin1Char('\n')), 1) << shared.err.toStdString();
    EXPECT_TRUE(shared.err.contains(first) && shared.err.contains(second))
        << shared.err.toStdString();

    const CliResult byFolder = run({QStringLiteral("rename"), QStringLiteral("1007"),
                                    QStringLiteral("1008"), QFileInfo(second).path()});
    EXPECT_EQ(byFolder.status, 0) << byFolder.err.toStdString();
    // Now no device name of the second holds 1007.
    const CliResult again =
        run({QStringLiteral("rename"), QStringLiteral("1007"), QStringLiteral("1008"), second});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral(" 1007 "))) << again.err.toStdString();
    EXPECT_EQ(sim(QStringLiteral("save")).status, 0);
    EXPECT_EQ(devicesIn(first), QStringList{QStringLiteral("PLC_1007 PLC_1007 172.17.5.11")});
    EXPECT_EQ(devicesIn(second), QStringList{QStringLiteral("PLC_1008 PLC_1008 172.17.5.11")});

    const QString dumpFolder = path(QStringLiteral("dump"));
    QDir().mkpath(dumpFolder);
    const CliResult refused = run({QStringLiteral("dump-script"), QStringLiteral("1007"),
                                   dumpFolder, QStringLiteral("DbParam")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(second)) << refused.err.toStdString();
    const CliResult dumped =
        run({QStringLiteral("dump-script"), second, dumpFolder, QStringLiteral("DbParam")});
    EXPECT_EQ(dumped.status, 0) << dumped.err.toStdString();
    EXPECT_EQ(QDir(dumpFolder).entryList(QDir::Files),
              QStringList{QStringLiteral("PLC_1008_DbParam.txt")});
}

TEST_F(SimProcess, RunRefusesWhatAPersonCouldNotOpen)
{
    QJsonObject failing = projectJson(QStringLiteral("1004"));
    failing.insert(QStringLiteral("failures"), QJsonObject{{QStringLiteral("open_project"),
                                                            QStringLiteral("Project is damaged")}});
    const struct
    {
        QString file;
        QString error;
    } cases[] = {
        {path(QStringLiteral("none/none.ap19")), QStringLiteral("none.ap19")},
        {writeProject(QStringLiteral("x/1001.txt"), projectJson(QStringLiteral("1001"))),
         QStringLiteral("is not a TIA Portal project")},
        {writeProject(QStringLiteral("1004/1004.ap19"), failing),
         QStringLiteral("Project is damaged")},
    };
    for (const auto& wrong : cases) {
        QProcess process;
        process.start(SimProgram, {QStringLiteral("run"), wrong.file});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 1) << wrong.file.toStdString();
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(wrong.error))
            << wrong.file.toStdString();
    }
    EXPECT_EQ(socketsLeft(), QStringList());
    QProcess usage;
    usage.start(SimProgram, {QStringLiteral("run")});
    ASSERT_TRUE(usage.waitForFinished(30000));
    EXPECT_EQ(usage.exitCode(), 2);
}

// The socket folder goes by a known name. A link planted at that name is refused, not followed:
// what it points to is neither trusted, nor made owner-only, nor cleared of stale sockets.
TEST_F(SimProcess, ALinkAtTheSocketFolderIsRefusedNotFollowed)
{
    const QString target = path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(target));
    const QString kept = target + QStringLiteral("/not a socket");
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto readableByAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                               QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                               QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                               QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(target, readableByAll));
    ASSERT_TRUE(QFile::link(target, runtimeFolder() + QStringLiteral("/dorvik-tia-sim")));

    EXPECT_EQ(sim(QStringLiteral("save")).err,
              QStringLiteral("dorvik-tia-sim: no simulated TIA Portal is running\n"));
    QProcess portal;
    portal.start(SimProgram, {QStringLiteral("run"), examplePlantProject()});
    if (!portal.waitForFinished(30000))
        portal.kill();
    EXPECT_EQ(portal.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(portal.readAllStandardError())
                    .contains(QStringLiteral("is a link or belongs to another user")));

    EXPECT_EQ(QFile::permissions(target), readableByAll);
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("not a socket")});
}

TEST_F(SimProcess, AKilledPortalIsForgottenWithItsSocket)
{
    QProcess* portal = startPortal({examplePlantProject()});
    ASSERT_EQ(socketsLeft().size(), 1);
    portal->kill();
    ASSERT_TRUE(portal->waitForFinished(30000));
    ASSERT_EQ(socketsLeft().size(), 1) << "a killed process cannot remove its socket";

    const CliResult rename =
        run({QStringLiteral("rename"), QStringLiteral("10010001"), QStringLiteral("10010005")});
    EXPECT_EQ(rename.status, 1);
    EXPECT_EQ(rename.err, QStringLiteral("dorvik-cli: Tia portal not running\n"));
    EXPECT_EQ(socketsLeft(), QStringList());
}
