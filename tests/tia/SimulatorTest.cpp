// The simulated TIA Portal, driven through the two TIA interfaces as the program drives it.
#include "SimFixture.h"
#include "TestSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>

#include <functional>

using tia::scripting::Enums::PortalMode;

namespace {

QString libraryForm(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

class Simulator : public SimFixture
{
protected:
    std::shared_ptr<tia::scripting::Portal> gui()
    {
        return scripting().open_portal(PortalMode::WithGraphicalUserInterface,
                                       QStringLiteral("19.0"));
    }
    std::shared_ptr<tia::scripting::Portal> background()
    {
        return scripting().open_portal(PortalMode::WithoutGraphicalUserInterface,
                                       QStringLiteral("19.0"));
    }
};

} // namespace

TEST(BackendLoader, ReportsAMissingOrBrokenPluginAndLoadsTheBundledOne)
{
    QTemporaryDir empty;
    QString error;
    EXPECT_FALSE(tia::loadBackendFrom(empty.path(), &error));
    EXPECT_EQ(error,
              QStringLiteral("The TIA Portal library siemens_tia_scripting was not found in %1.")
                  .arg(QDir::toNativeSeparators(empty.path())));

    QTemporaryDir broken;
    QFile junk(
        broken.filePath(testsystem::pluginFileName(QStringLiteral("siemens_tia_scripting"))));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    error.clear();
    EXPECT_FALSE(tia::loadBackendFrom(broken.path(), &error));
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("The TIA Portal library siemens_tia_scripting in ")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be loaded"))) << error.toStdString();

    error.clear();
    const auto backend =
        tia::loadBackendFrom(tia::backendFolder(QStringLiteral(DORVIK_BUNDLE_DIR)), &error);
    ASSERT_TRUE(backend) << error.toStdString();
    EXPECT_NE(backend->openness, nullptr);
    EXPECT_NE(backend->scripting, nullptr);
}

TEST(BackendLoader, StartUpKeepsTheLoadedBackend)
{
    QString error;
    EXPECT_FALSE(tia::loadTiaBackend(QStringLiteral("/nonexistent-bundle"), &error));
    EXPECT_EQ(tia::backend(), nullptr);
    EXPECT_TRUE(error.contains(
        QDir::toNativeSeparators(QStringLiteral("/nonexistent-bundle/Siemens/binaries"))))
        << error.toStdString();
    ASSERT_TRUE(tia::loadTiaBackend(QStringLiteral(DORVIK_BUNDLE_DIR), &error));
    ASSERT_NE(tia::backend(), nullptr);
    EXPECT_NE(tia::backend()->scripting, nullptr);
}

TEST_F(Simulator, JournalsEveryCallWithItsKeywordArguments)
{
    const QString file = writeProject(
        QStringLiteral("p/1234/1234.ap19"),
        projectJson(QStringLiteral("1234"),
                    {plcDevice(QStringLiteral("PLC_1234"), QStringLiteral("172.17.5.11"))}));
    auto portal = gui();
    auto project = portal->open_project(libraryForm(file));
    project->get_plcs().at(0)->go_online(QStringLiteral("PN/IE"), QStringLiteral("Eth0"),
                                         QStringLiteral("172.17.5.11"));
    project->open_network_editor();
    portal->detach();

    const QList<QJsonObject> lines = journal();
    ASSERT_EQ(lines.size(), 6);
    const auto expect = [&](int index, const char* call, const QJsonObject& args) {
        EXPECT_EQ(lines[index].value(QStringLiteral("call")).toString(), QLatin1String(call));
        EXPECT_EQ(lines[index].value(QStringLiteral("args")).toObject(), args) << call;
        EXPECT_FALSE(lines[index].contains(QStringLiteral("error"))) << call;
    };
    expect(0, "open_portal",
           {{QStringLiteral("portal_mode"), QStringLiteral("WithGraphicalUserInterface")},
            {QStringLiteral("version"), QStringLiteral("19.0")}});
    expect(1, "open_project", {{QStringLiteral("project_file_path"), libraryForm(file)}});
    expect(2, "get_plcs", {});
    expect(3, "go_online",
           {{QStringLiteral("mode"), QStringLiteral("PN/IE")},
            {QStringLiteral("pci_interface"), QStringLiteral("Eth0")},
            {QStringLiteral("ip_address"), QStringLiteral("172.17.5.11")}});
    expect(4, "open_network_editor", {});
    expect(5, "detach", {});
}

TEST_F(Simulator, SaveAsWritesTheCopyAndRefusesAFolderInUse)
{
    const QString file = writeProject(QStringLiteral("std/Standard/Standard.ap19"),
                                      projectJson(QStringLiteral("Standard")));
    auto project = background()->open_project(libraryForm(file));

    QDir().mkpath(path(QStringLiteral("out/4711")));
    const QString written =
        project->save_as(libraryForm(path(QStringLiteral("out"))), QStringLiteral("4711"));
    EXPECT_EQ(written, QDir::toNativeSeparators(path(QStringLiteral("out/4711/4711.ap19"))));
    EXPECT_EQ(readJson(written).value(QStringLiteral("name")).toString(), QStringLiteral("4711"));
    EXPECT_EQ(project->get_property(QStringLiteral("Name")), QStringLiteral("4711"));
    EXPECT_EQ(project->get_property(QStringLiteral("Path")), written);
    EXPECT_EQ(readJson(file).value(QStringLiteral("name")).toString(), QStringLiteral("Standard"));

    EXPECT_THROW(project->save_as(path(QStringLiteral("out")), QStringLiteral("4711")), tia::Error);
    EXPECT_THROW(project->save_as(path(QStringLiteral("out")), QStringLiteral("../escape")),
                 tia::Error);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("escape"))));
}

TEST_F(Simulator, RetrieveKeepsTheStoredNameAndReplacesOnlyWhenTold)
{
    const QString archive = writeArchive(QStringLiteral("arch/Copy of 1234.zap19"),
                                         projectJson(QStringLiteral("1234_Standard")));
    const QString target = path(QStringLiteral("tmp"));
    QDir().mkpath(target);
    auto portal = background();
    auto project = portal->retrieve_archive(libraryForm(archive), libraryForm(target), false);
    const QString retrieved = path(QStringLiteral("tmp/1234_Standard/1234_Standard.ap19"));
    EXPECT_EQ(project->get_property(QStringLiteral("Path")), QDir::toNativeSeparators(retrieved));
    EXPECT_TRUE(QFileInfo::exists(retrieved));

    try {
        portal->retrieve_archive(libraryForm(archive), libraryForm(target), false);
        ADD_FAILURE() << "retrieved over an existing project";
    } catch (const tia::Error& error) {
        EXPECT_TRUE(error.text().contains(QStringLiteral("exists already"))) << error.what();
    }
    EXPECT_EQ(journal().last().value(QStringLiteral("error")).toString().isEmpty(), false);
    EXPECT_NO_THROW(portal->retrieve_archive(libraryForm(archive), libraryForm(target), true));
    EXPECT_TRUE(QFileInfo::exists(retrieved));
}

TEST_F(Simulator, ArchiveNeedsASavedProjectAndReplacesOnlyWhenTold)
{
    const QString file = writeProject(
        QStringLiteral("p/512/512.ap19"),
        projectJson(QStringLiteral("512"),
                    {plcDevice(QStringLiteral("PLC_512"), QStringLiteral("172.17.1.11"))}));
    auto portal = gui();
    auto project = portal->open_project(file);

    // Openness sees the same project and its change must be saved before archiving.
    auto processes = openness().GetProcesses();
    ASSERT_EQ(processes.size(), 1);
    auto attached = processes[0]->Attach();
    auto device = attached->Projects().at(0)->Devices().at(0);
    device->SetAttribute(QStringLiteral("Name"), QStringLiteral("PLC_733"));
    const QString folder = path(QStringLiteral("9) Archive"));
    QDir().mkpath(folder);
    EXPECT_THROW(project->archive(folder, QStringLiteral("512"), true), tia::Error);
    project->save();
    EXPECT_EQ(readJson(file)[QStringLiteral("devices")][0][QStringLiteral("name")].toString(),
              QStringLiteral("PLC_733"));

    const QString written = project->archive(libraryForm(folder), QStringLiteral("512"), false);
    EXPECT_EQ(written, QDir::toNativeSeparators(folder + QStringLiteral("/512.zap19")));
    EXPECT_THROW(project->archive(folder, QStringLiteral("512"), false), tia::Error);
    EXPECT_NO_THROW(project->archive(folder, QStringLiteral("512"), true));
    EXPECT_EQ(readJson(written)[QStringLiteral("project")][QStringLiteral("name")].toString(),
              QStringLiteral("512"));
    EXPECT_THROW(project->archive(path(QStringLiteral("missing")), QStringLiteral("512"), true),
                 tia::Error);
}

TEST_F(Simulator, OpensOnlyFilesOfItsOwnVersion)
{
    const QString v18 =
        writeProject(QStringLiteral("p/1/1.ap18"), projectJson(QStringLiteral("1")));
    EXPECT_THROW(gui()->open_project(v18), tia::Error);
    EXPECT_NO_THROW(scripting()
                        .open_portal(PortalMode::WithGraphicalUserInterface, QStringLiteral("18.0"))
                        ->open_project(v18));
    EXPECT_THROW(
        scripting().open_portal(PortalMode::WithGraphicalUserInterface, QStringLiteral("19")),
        tia::Error);
    EXPECT_THROW(gui()->open_project(path(QStringLiteral("p/none/none.ap19"))), tia::Error);
}

TEST_F(Simulator, DetachedPortalsKeepRunningAndClosedOnesEnd)
{
    const QString file =
        writeProject(QStringLiteral("p/1/1.ap19"), projectJson(QStringLiteral("1")));
    auto shown = gui();
    shown->open_project(file)->open_network_editor();
    shown->detach();
    EXPECT_THROW(shown->open_project(file), tia::Error);

    auto hidden = background();
    auto project = hidden->open_project(file);
    EXPECT_THROW(project->open_network_editor(), tia::Error);
    hidden->close_portal();
    EXPECT_THROW(project->save(), tia::Error);

    const QList<tiasim::RunningPortal> running = control().runningPortals();
    ASSERT_EQ(running.size(), 1);
    EXPECT_TRUE(running[0].withUserInterface);
    EXPECT_FALSE(running[0].attached);
    EXPECT_EQ(running[0].projectPaths, QStringList{file});

    auto processes = openness().GetProcesses();
    ASSERT_EQ(processes.size(), 1);
    auto portal = processes[0]->Attach();
    EXPECT_EQ(portal->Projects().at(0)->Name(), QStringLiteral("1"));
    portal->Dispose();
    EXPECT_THROW(portal->Projects(), tia::Error);
    EXPECT_EQ(control().runningPortals().size(), 1);
}

TEST_F(Simulator, PlcsGoOnlineOnlyWhenTheyAnswer)
{
    const QString file = writeProject(
        QStringLiteral("p/1/1.ap19"),
        projectJson(QStringLiteral("1"),
                    {hmiDevice(QStringLiteral("HMI_1"), QStringLiteral("172.17.1.12")),
                     plcDevice(QStringLiteral("PLC_A"), QStringLiteral("172.17.1.11")),
                     plcDevice(QStringLiteral("PLC_B"), QStringLiteral("172.17.1.21"), false)}));
    auto project = gui()->open_project(file);
    const auto plcs = project->get_plcs();
    ASSERT_EQ(plcs.size(), 2);
    EXPECT_NO_THROW(plcs[0]->go_online(QStringLiteral("PN/IE"), QStringLiteral("Eth0"),
                                       QStringLiteral("172.17.1.11")));
    EXPECT_THROW(plcs[1]->go_online(QStringLiteral("PN/IE"), QStringLiteral("Eth0"),
                                    QStringLiteral("172.17.1.21")),
                 tia::Error);
    EXPECT_THROW(
        plcs[0]->go_online(QStringLiteral("PN/IE"), QString(), QStringLiteral("172.17.1.11")),
        tia::Error);

    auto cpuB = openness()
                    .GetProcesses()
                    .at(0)
                    ->Attach()
                    ->Projects()
                    .at(0)
                    ->Devices()
                    .at(2)
                    ->DeviceItems()
                    .at(1);
    EXPECT_EQ(cpuB->Classification(), tia::openness::DeviceItemClassifications::CPU);
    ASSERT_NE(cpuB->GetOnlineProvider(), nullptr);
    EXPECT_THROW(cpuB->GetOnlineProvider()->GoOnline(), tia::Error);
    EXPECT_EQ(cpuB->DeviceItems().at(0)->GetNetworkInterface()->Nodes().at(0)->GetAttribute(
                  QStringLiteral("Address")),
              QStringLiteral("172.17.1.21"));
    EXPECT_EQ(project->get_plcs().size(), 2);
}

TEST_F(Simulator, FailsTheCallsTheProjectFileAsksToFail)
{
    const struct
    {
        const char* call;
        std::function<void(tia::scripting::Project&)> run;
    } cases[] = {
        {"open_network_editor",
         [](auto& p) {
             p.open_network_editor();
         }},
        {"get_plcs",
         [](auto& p) {
             p.get_plcs();
         }},
        {"save",
         [](auto& p) {
             p.save();
         }},
        {"save_as",
         [this](auto& p) {
             p.save_as(path(QStringLiteral("x")), QStringLiteral("x"));
         }},
        {"archive",
         [this](auto& p) {
             p.archive(path(QString()), QStringLiteral("x"), true);
         }},
    };
    for (const auto& entry : cases) {
        const QString call = QLatin1String(entry.call);
        QJsonObject json = projectJson(QStringLiteral("f"));
        json.insert(QStringLiteral("failures"),
                    QJsonObject{{call, QStringLiteral("Licence missing")}});
        const QString file = writeProject(QStringLiteral("p/f/f.ap19"), json);
        auto project = gui()->open_project(file);
        try {
            entry.run(*project);
            ADD_FAILURE() << entry.call << " did not fail";
        } catch (const tia::Error& error) {
            EXPECT_EQ(error.text(), QStringLiteral("Licence missing")) << entry.call;
        }
        const QJsonObject last = journal().last();
        EXPECT_EQ(last.value(QStringLiteral("call")).toString(), call);
        EXPECT_EQ(last.value(QStringLiteral("error")).toString(),
                  QStringLiteral("Licence missing"));
    }

    QJsonObject unopenable = projectJson(QStringLiteral("u"));
    unopenable.insert(
        QStringLiteral("failures"),
        QJsonObject{{QStringLiteral("open_project"), QStringLiteral("Project is damaged")}});
    EXPECT_THROW(gui()->open_project(writeProject(QStringLiteral("p/u/u.ap19"), unopenable)),
                 tia::Error);
    EXPECT_EQ(control().runningPortals().last().projectPaths, QStringList());
}

TEST_F(Simulator, DeleteRemovesTheProjectFolder)
{
    const QString file =
        writeProject(QStringLiteral("tmp/Std/Std.ap19"), projectJson(QStringLiteral("Std")));
    QFile::copy(file, path(QStringLiteral("tmp/keep.txt")));
    auto portal = background();
    portal->open_project(file)->delete_project();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tmp/Std"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("tmp/keep.txt"))));
    EXPECT_FALSE(journalLine(QStringLiteral("delete")).contains(QStringLiteral("error")));
}

TEST_F(Simulator, OpensEveryProjectAndArchiveOfTheExamplePlant)
{
    const QString plant = QStringLiteral(DORVIK_SOURCE_DIR "/examples/plant");
    QDirIterator files(plant, {QStringLiteral("*.ap??"), QStringLiteral("*.zap??")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int seen = 0;
    while (files.hasNext()) {
        const QString file = files.next();
        const QString version = file.right(2) + QStringLiteral(".0");
        auto portal = scripting().open_portal(PortalMode::WithoutGraphicalUserInterface, version);
        QJsonObject asked = readJson(file);
        if (file.contains(QStringLiteral(".zap"))) {
            asked = asked.value(QStringLiteral("project")).toObject();
            QDir().mkpath(path(QString::number(seen)));
            EXPECT_NO_THROW(portal->retrieve_archive(file, path(QString::number(seen)), true))
                << file.toStdString();
        } else if (asked.value(QStringLiteral("failures")).toObject().isEmpty()) {
            EXPECT_NO_THROW(portal->open_project(file)->get_plcs()) << file.toStdString();
        } else {
            EXPECT_THROW(portal->open_project(file), tia::Error) << file.toStdString();
        }
        EXPECT_EQ(asked.value(QStringLiteral("format")).toString(),
                  QStringLiteral("dorvik-tia-sim-project"));
        portal->close_portal();
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

TEST_F(Simulator, GroupsDevicesAsTheFileDoesAndListsPlcsInProjectOrder)
{
    QJsonObject json = projectJson(
        QStringLiteral("g"), {plcDevice(QStringLiteral("Root"), QStringLiteral("172.17.1.11"))});
    json.insert(QStringLiteral("ungroupedDevices"),
                QJsonArray{plcDevice(QStringLiteral("Loose"), QStringLiteral("172.17.1.21"))});
    const QJsonObject sub{
        {QStringLiteral("name"), QStringLiteral("Sub")},
        {QStringLiteral("devices"),
         QJsonArray{plcDevice(QStringLiteral("Deep"), QStringLiteral("172.17.1.41"))}}};
    json.insert(QStringLiteral("deviceGroups"),
                QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Line")},
                                       {QStringLiteral("groups"), QJsonArray{sub}},
                                       {QStringLiteral("devices"),
                                        QJsonArray{plcDevice(QStringLiteral("Grouped"),
                                                             QStringLiteral("172.17.1.31"))}}}});
    auto project = gui()->open_project(writeProject(QStringLiteral("p/g/g.ap19"), json));
    for (const auto& plc : project->get_plcs())
        plc->go_online(QStringLiteral("PN/IE"), QStringLiteral("Eth0"),
                       QStringLiteral("172.17.1.1"));
    QStringList order;
    for (const QJsonObject& line : journal())
        if (line.value(QStringLiteral("call")) == QStringLiteral("go_online"))
            order.append(line.value(QStringLiteral("on")).toString());
    EXPECT_EQ(order, (QStringList{QStringLiteral("plc Root"), QStringLiteral("plc Loose"),
                                  QStringLiteral("plc Grouped"), QStringLiteral("plc Deep")}));

    auto opened = openness().GetProcesses().at(0)->Attach()->Projects().at(0);
    ASSERT_EQ(opened->Devices().size(), 1);
    EXPECT_EQ(opened->UngroupedDevicesGroup()->Devices().at(0)->Name(), QStringLiteral("Loose"));
    const auto line = opened->DeviceGroups().at(0);
    EXPECT_EQ(line->Name(), QStringLiteral("Line"));
    EXPECT_EQ(line->Devices().at(0)->Name(), QStringLiteral("Grouped"));
    EXPECT_EQ(line->Groups().at(0)->Devices().at(0)->Name(), QStringLiteral("Deep"));
}
