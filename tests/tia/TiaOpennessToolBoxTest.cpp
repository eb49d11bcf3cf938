// The Openness toolbox against the simulated TIA Portal: which portal it attaches to, the names
// and addresses it writes, in which order, and where a walk stops.
#include "SimFixture.h"

#include "tia/TiaOpennessToolBox.h"

#include <QJsonArray>

namespace {

using tia::scripting::Enums::PortalMode;

// Items default to an empty list, so a rack or a CPU without ports needs no third argument. The
// classification decides what a rename touches: CPU and HM items get the new number, while a None
// item keeps its name, as DI_1002 does further down.
QJsonObject item(const QString& name, const QString& classification, const QJsonArray& items = {})
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("classification"), classification},
            {QStringLiteral("items"), items}};
}

QJsonObject device(const QString& name, const QJsonArray& items)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("items"), items}};
}

// Stands ahead of the CPU or panel in most devices. On its own it makes a device with a single
// item, which is the case that ends the subnet walk at Lonely_9.
QJsonObject rack()
{
    return item(QStringLiteral("Rack_0"), QStringLiteral("None"));
}

QJsonObject port(const QString& address)
{
    return {{QStringLiteral("name"), QStringLiteral("PROFINET interface_1")},
            {QStringLiteral("nodes"), QJsonArray{address}}};
}

// A case opens its projects with run or runProject, has the toolbox attach to them as a separate
// step, and reads the result from up to three places: the names now in the project, the
// SetAttribute calls in the journal, and the text the toolbox wrote to output.
class OpennessToolBox : public SimFixture
{
protected:
    // Opens the project in a TIA Portal of its own, as the user (or the scripting toolbox) does.
    void run(const QStringList& files)
    {
        // The handle goes out of scope when run returns, yet the portal stays open: the tests
        // attach to it afterwards.
        auto portal =
            scripting().open_portal(PortalMode::WithGraphicalUserInterface, QStringLiteral("19.0"));
        // All files of one call share one portal, so a test that needs two portals calls run
        // twice.
        for (const QString& file : files)
            portal->open_project(file);
    }
    // The file and its folder take the project's own name, so a project named 512 lies in
    // 512/512.ap19 and can then be attached to as "512".
    QString runProject(const QJsonObject& project)
    {
        const QString name = project.value(QStringLiteral("name")).toString();
        const QString file = writeProject(QStringLiteral("%1/%1.ap19").arg(name), project);
        run({file});
        return file;
    }

    // Each device as "device: item, item" with its CPU and HM items, in list order.
    QStringList names(tia::openness::Project& project)
    {
        QStringList shown;
        for (const auto& each : TiaOpennessToolBox::deviceList(project)) {
            // Stays empty for a device with None items only, which then shows as its name and a
            // bare colon, such as "IO_733: ".
            QStringList items;
            for (const auto& sub : each->DeviceItems())
                if (sub->Classification() != tia::openness::DeviceItemClassifications::None)
                    items.append(sub->Name());
            shown.append(each->Name() + QStringLiteral(": ") + items.join(QStringLiteral(", ")));
        }
        return shown;
    }

    // Gives each write as "object = new value" in the order of the calls. The object is shown
    // under the name or address it had before the write, hence "item PLC_512 = PLC_733". It reads
    // the whole journal, so a test that renames in several rounds has to remove the file between
    // them.
    QStringList setAttributes() const
    {
        QStringList set;
        for (const QJsonObject& line : journal())
            if (line.value(QStringLiteral("call")) == QStringLiteral("SetAttribute"))
                set.append(line.value(QStringLiteral("on")).toString() + QStringLiteral(" = ") +
                           line.value(QStringLiteral("args"))
                               .toObject()
                               .value(QStringLiteral("value"))
                               .toString());
        return set;
    }

    // These three must stay in this order: members are built in the order of their declaration,
    // out points at output, and toolbox is built from out.
    QString output;
    QTextStream out{&output};
    TiaOpennessToolBox toolbox{openness(), out};
};

// Turns the outcome into one text, so a test can compare it in a single line. Only tia::Error is
// turned into text; another exception still fails the test. The attached project is dropped on
// return.
QString attachFailure(TiaOpennessToolBox& toolbox, const QString& name)
{
    try {
        toolbox.PortalAttach(name);
    } catch (const tia::Error& error) {
        return error.text();
    }
    return QStringLiteral("attached");
}

} // namespace

TEST(TiaOpennessRules, IpadresIsTheThirdOctet)
{
    EXPECT_EQ(TiaOpennessToolBox::Ipadres(QStringLiteral("172.17.25.11")), QStringLiteral("25"));
    EXPECT_EQ(TiaOpennessToolBox::Ipadres(QStringLiteral("10.0.1.2")), QStringLiteral("1"));
    // With two parts there is no third octet, and the answer is an empty string, not an exception.
    EXPECT_EQ(TiaOpennessToolBox::Ipadres(QStringLiteral("172.17")), QString());
}

TEST_F(OpennessToolBox, AttachFindsTheOnlyPortalWhoseSingleProjectHasTheName)
{
    // Without a portal the error differs from the "project not found" below, which means that
    // portals run but none of them matches.
    EXPECT_EQ(attachFailure(toolbox, QStringLiteral("1001")),
              QStringLiteral("Tia portal not running"));
    // With no portal running this throws too; it does not answer with an empty list.
    EXPECT_THROW(toolbox.FindOpenProjects(), tia::Error);

    const QString first =
        writeProject(QStringLiteral("a/a.ap19"), projectJson(QStringLiteral("a")));
    const QString second =
        writeProject(QStringLiteral("1001/1001.ap19"), projectJson(QStringLiteral("1001")));
    const QString third =
        writeProject(QStringLiteral("b/b.ap19"), projectJson(QStringLiteral("b")));
    run({first, second}); // two projects: never matches, not even the second's name
    EXPECT_EQ(attachFailure(toolbox, QStringLiteral("1001")), QStringLiteral("project not found"));
    // The portal holding b starts before the one holding 1001 alone, so the attach has to pass
    // over two portals before it reaches its match. Project 1001 is now open twice: beside a in
    // the first portal, and by itself in the last.
    run({third});
    run({second});

    // The failed attach above has left its own calls in the journal. Without them the six lines
    // counted below belong to this one attach.
    QFile::remove(path(QStringLiteral("journal.jsonl")));
    const auto project = toolbox.PortalAttach(QStringLiteral("1001"));
    EXPECT_EQ(project->Name(), QStringLiteral("1001"));
    // Each portal looked at and not handed on is let go at once; the matching one is kept.
    QStringList calls;
    // Dropping the first word of the object leaves the part that identifies the portal, so that an
    // Attach and a Dispose of the same portal differ in the call's name only.
    for (const QJsonObject& line : journal())
        calls.append(line.value(QStringLiteral("call")).toString() + QLatin1Char(' ') +
                     line.value(QStringLiteral("on")).toString().section(u' ', 1));
    // One GetProcesses, an Attach and a Dispose for each of the two portals passed over, and one
    // Attach for the match. It is an ASSERT because the lines below index into the list.
    ASSERT_EQ(calls.size(), 6) << calls.join(u',').toStdString();
    EXPECT_EQ(calls[0], QStringLiteral("GetProcesses "));
    // Swapping the word in the Attach line gives the Dispose line expected right after it, which
    // proves that the same portal is released before the next one is tried.
    EXPECT_EQ(calls[2],
              QString(calls[1]).replace(QStringLiteral("Attach"), QStringLiteral("Dispose")));
    EXPECT_EQ(calls[4],
              QString(calls[3]).replace(QStringLiteral("Attach"), QStringLiteral("Dispose")));
    // No Dispose follows this Attach, because the project handed to the caller is still in use
    // through that portal.
    EXPECT_TRUE(calls[5].startsWith(QStringLiteral("Attach "))) << calls[5].toStdString();
    // The name must match as a whole: "100" is the start of "1001" and still finds nothing.
    EXPECT_EQ(attachFailure(toolbox, QStringLiteral("100")), QStringLiteral("project not found"));
    // The portal with two projects is left out here as well, so a is missing and 1001 appears
    // once. ListOpenProjects, tested below, does list such portals.
    EXPECT_EQ(toolbox.FindOpenProjects(),
              (QStringList{QStringLiteral("b"), QStringLiteral("1001")}));
}

TEST_F(OpennessToolBox, RenameWritesTheNewNumberIntoCpuAndPanelNamesAfterTheirStart)
{
    // Each device is a case of its own: a device name without the number, the number at the very
    // start, the number twice in one name, a CPU together with a panel, and a device with neither.
    const QJsonArray devices{
        device(QStringLiteral("Station"),
               {rack(), item(QStringLiteral("PLC_512"), QStringLiteral("CPU"))}),
        device(QStringLiteral("512_Station"),
               {rack(), item(QStringLiteral("512_PLC"), QStringLiteral("CPU"))}),
        device(QStringLiteral("Double"),
               {rack(), item(QStringLiteral("X512_512"), QStringLiteral("CPU"))}),
        device(QStringLiteral("Both"), {item(QStringLiteral("PLC_512"), QStringLiteral("CPU")),
                                        item(QStringLiteral("HMI_512"), QStringLiteral("HM"))}),
        device(QStringLiteral("IO_512"),
               {rack(), item(QStringLiteral("DI_512"), QStringLiteral("None"))}),
    };
    QJsonObject project = projectJson(QStringLiteral("512"), devices);
    // Devices outside the plain list have to be reached too: one ungrouped, one in a group, one in
    // a group inside that group, and one in a second group.
    project.insert(QStringLiteral("ungroupedDevices"),
                   QJsonArray{device(QStringLiteral("Loose_512"), {rack()})});
    const QJsonObject inner{
        {QStringLiteral("name"), QStringLiteral("Inner")},
        {QStringLiteral("devices"), QJsonArray{device(QStringLiteral("Deep_512"), {rack()})}}};
    project.insert(
        QStringLiteral("deviceGroups"),
        QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Line")},
                               {QStringLiteral("devices"),
                                QJsonArray{device(QStringLiteral("Own_512"), {rack()})}},
                               {QStringLiteral("groups"), QJsonArray{inner}}},
                   QJsonObject{{QStringLiteral("name"), QStringLiteral("Later")},
                               {QStringLiteral("devices"),
                                QJsonArray{device(QStringLiteral("Last_512"), {rack()})}}}});
    runProject(project);

    const auto attached = toolbox.PortalAttach(QStringLiteral("512"));
    // Every text contains the empty string, so an empty old number must be turned away before any
    // name is compared with it.
    toolbox.TiaRenameDevice(*attached, QString(), QStringLiteral("733"));
    EXPECT_EQ(setAttributes(), QStringList()) << "an empty old number changes nothing";

    toolbox.TiaRenameDevice(*attached, QStringLiteral("512"), QStringLiteral("733"));
    // The order is that of deviceList: the project's own devices, the ungrouped ones, then each
    // group with its own devices ahead of its subgroups, so Deep_733 comes before Last_733.
    // 512_Station and 512_PLC are unchanged because their number stands at the start.
    EXPECT_EQ(
        names(*attached),
        (QStringList{QStringLiteral("PLC_733: PLC_733"), QStringLiteral("512_Station: 512_PLC"),
                     QStringLiteral("X733_733: X733_733"),
                     QStringLiteral("HMI_733: PLC_733, HMI_733"), QStringLiteral("IO_733: "),
                     QStringLiteral("Loose_733: "), QStringLiteral("Own_733: "),
                     QStringLiteral("Deep_733: "), QStringLiteral("Last_733: ")}));
    // Items are written before their device, and the device takes over the new name of its CPU or
    // panel. With both present the later item wins, so Both becomes HMI_733. X512_512 shows that
    // each occurrence after the start is replaced. 512_Station leaves no line at all.
    EXPECT_EQ(setAttributes().mid(0, 7), (QStringList{QStringLiteral("item PLC_512 = PLC_733"),
                                                      QStringLiteral("device Station = PLC_733"),
                                                      QStringLiteral("item X512_512 = X733_733"),
                                                      QStringLiteral("device Double = X733_733"),
                                                      QStringLiteral("item PLC_512 = PLC_733"),
                                                      QStringLiteral("item HMI_512 = HMI_733"),
                                                      QStringLiteral("device Both = HMI_733")}));
    // Loose_512 has a single item and still causes no message, since no subnet was given and so no
    // addresses are walked.
    EXPECT_EQ(output, QString());
}

TEST_F(OpennessToolBox, SubnetMoveChangesTheThirdOctetAndStopsAtADeviceWithOneItem)
{
    const QJsonArray devices{
        device(QStringLiteral("PLC_1"),
               {rack(),
                item(QStringLiteral("PLC_1"), QStringLiteral("CPU"),
                     {port(QStringLiteral("172.17.17.11")), port(QStringLiteral("172.17.1.21"))})}),
        device(QStringLiteral("Odd"), {rack(), item(QStringLiteral("Odd"), QStringLiteral("CPU"),
                                                    {port(QStringLiteral("no.address"))})}),
        device(QStringLiteral("Lonely_9"), {rack()}),
        device(QStringLiteral("Later_9"),
               {rack(), item(QStringLiteral("Later_9"), QStringLiteral("HM"),
                             {port(QStringLiteral("172.17.9.12"))})}),
    };
    runProject(projectJson(QStringLiteral("9"), devices));

    const auto attached = toolbox.PortalAttach(QStringLiteral("9"));
    // The third argument is the new number for the names and the fourth the new third octet. The
    // old octets, 17 and 1, need not match the old number 9.
    toolbox.TiaRenameDevice(*attached, QStringLiteral("9"), QStringLiteral("5"),
                            QStringLiteral("5"));
    // Lonely_9 still gets its new name, because a device is renamed before its items are searched
    // for addresses.
    EXPECT_EQ(setAttributes(), (QStringList{QStringLiteral("node 172.17.17.11 = 172.17.5.11"),
                                            QStringLiteral("node 172.17.1.21 = 172.17.5.21"),
                                            QStringLiteral("device Lonely_9 = Lonely_5")}));
    // One line is written for the stop, and it gives the device its new name, as the rename has
    // already happened by then.
    EXPECT_EQ(output.count(QLatin1Char('\n')), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Lonely_5"))) << output.toStdString();
    EXPECT_EQ(names(*attached).last(), QStringLiteral("Later_9: Later_9"));
}

TEST_F(OpennessToolBox, ChangeDrawingNrAttachesByNameRenamesAndLetsGo)
{
    runProject(projectJson(QStringLiteral("Standard"),
                           {plcDevice(QStringLiteral("PLC_1001"), QStringLiteral("172.17.5.11"))}));
    // Without the third argument nothing points to the project, whose name Standard holds neither
    // number, so the call throws.
    EXPECT_THROW(toolbox.TiaChangeDrawingNr(QStringLiteral("1001"), QStringLiteral("1002")),
                 tia::Error);
    toolbox.TiaChangeDrawingNr(QStringLiteral("1001"), QStringLiteral("1002"),
                               QStringLiteral("Standard"), QStringLiteral("8"));
    // Taken before the PortalAttach below, which keeps its portal and would leave an Attach
    // without a Dispose. The counts also cover the call that threw: it let go of the portal it had
    // looked at.
    const QStringList calls = journalCalls();
    EXPECT_EQ(calls.last(), QStringLiteral("Dispose"));
    EXPECT_EQ(calls.count(QStringLiteral("Attach")), calls.count(QStringLiteral("Dispose")));
    const auto attached = toolbox.PortalAttach(QStringLiteral("Standard"));
    EXPECT_EQ(names(*attached), QStringList{QStringLiteral("PLC_1002: PLC_1002")});
    EXPECT_TRUE(setAttributes().contains(QStringLiteral("node 172.17.5.11 = 172.17.8.11")));
}

TEST_F(OpennessToolBox, OnlineWalksStopAtTheirFirstFailure)
{
    QJsonObject noService = plcDevice(QStringLiteral("PLC_2"), QStringLiteral("172.17.5.21"));
    // Qt's JSON values are copies, so the change has to be put back at each level: the CPU into
    // the items, then the items into the device. The CPU is the second item.
    QJsonArray items = noService.value(QStringLiteral("items")).toArray();
    QJsonObject cpu = items[1].toObject();
    cpu.insert(QStringLiteral("onlineProvider"), false);
    items[1] = cpu;
    noService.insert(QStringLiteral("items"), items);
    runProject(
        projectJson(QStringLiteral("1"),
                    {plcDevice(QStringLiteral("PLC_1"), QStringLiteral("172.17.5.11")), noService,
                     plcDevice(QStringLiteral("PLC_3"), QStringLiteral("172.17.5.31"), false),
                     plcDevice(QStringLiteral("PLC_4"), QStringLiteral("172.17.5.41"))}));
    const auto attached = toolbox.PortalAttach(QStringLiteral("1"));

    toolbox.GoOfflineAll(*attached);
    // Four devices give three calls: PLC_2 has no online provider, and going offline passes over
    // it without a message.
    EXPECT_EQ(journalCalls().count(QStringLiteral("GoOffline")), 3);
    EXPECT_EQ(output, QString());

    toolbox.GoOnlineAll(*attached);
    // Going online is stricter: PLC_1 is called, PLC_2 ends the walk with one line of output, and
    // PLC_3 and PLC_4 are not tried.
    EXPECT_EQ(journalCalls().count(QStringLiteral("GoOnline")), 1) << "stops at PLC_2";
    EXPECT_EQ(output.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(output.contains(QStringLiteral("PLC_2"))) << output.toStdString();
}

TEST_F(OpennessToolBox, RenameGivesEachNameTheNewNumberOnceEvenWhenItHoldsTheOldOne)
{
    // In each case the new number contains the old one, so a second replacement in the same name
    // would show: PLC_10020002 would grow to PLC_100200020002, and S77_77 to S7777_7777.
    const struct
    {
        const char* oldNr;
        const char* newNr;
        QJsonObject device;
        // The expected writes in the form and order that setAttributes gives them.
        QStringList names;
    } cases[] = {
        {"1002",
         "10020002",
         device(QStringLiteral("Station"),
                {rack(), item(QStringLiteral("PLC_1002"), QStringLiteral("CPU"))}),
         {QStringLiteral("item PLC_1002 = PLC_10020002"),
          QStringLiteral("device Station = PLC_10020002")}},
        {"1002",
         "10020002",
         device(QStringLiteral("PLC_1002"),
                {rack(), item(QStringLiteral("PLC_1002"), QStringLiteral("CPU")),
                 item(QStringLiteral("HMI_1002"), QStringLiteral("HM"))}),
         {QStringLiteral("item PLC_1002 = PLC_10020002"),
          QStringLiteral("item HMI_1002 = HMI_10020002"),
          QStringLiteral("device PLC_1002 = HMI_10020002")}},
        {"1002",
         "10020002",
         device(QStringLiteral("IO_1002"),
                {rack(), item(QStringLiteral("DI_1002"), QStringLiteral("None"))}),
         {QStringLiteral("device IO_1002 = IO_10020002")}},
        {"7",
         "77",
         device(QStringLiteral("S7_7"), {rack()}),
         {QStringLiteral("device S7_7 = S77_77")}},
    };
    for (const auto& c : cases) {
        // Every round names its project P, so a portal left from the round before would match the
        // name as well.
        control().closeAllPortals();
        // Leaves setAttributes with the writes of this round only.
        QFile::remove(path(QStringLiteral("journal.jsonl")));
        runProject(projectJson(QStringLiteral("P"), {c.device}));
        const auto attached = toolbox.PortalAttach(QStringLiteral("P"));
        toolbox.TiaRenameDevice(*attached, QString::fromLatin1(c.oldNr),
                                QString::fromLatin1(c.newNr));
        EXPECT_EQ(setAttributes(), c.names)
            << c.device[QStringLiteral("name")].toString().toStdString();
    }
    EXPECT_EQ(output, QString());
}

TEST_F(OpennessToolBox, OpenProjectsAreToldApartByPathAndPortal)
{
    // Two projects with the same name and file name, which only the folder and the portal tell
    // apart.
    const QString first =
        writeProject(QStringLiteral("a/1007/1007.ap19"), projectJson(QStringLiteral("1007")));
    const QString second =
        writeProject(QStringLiteral("b/1007/1007.ap19"), projectJson(QStringLiteral("1007")));
    const QString other =
        writeProject(QStringLiteral("c/9/9.ap19"), projectJson(QStringLiteral("9")));
    const QString lone =
        writeProject(QStringLiteral("c/8/8.ap19"), projectJson(QStringLiteral("8")));
    EXPECT_THROW(toolbox.ListOpenProjects(), tia::Error);
    run({first});
    run({other, lone}); // a portal with two projects lists both
    run({second});

    const QList<OpenProject> open = toolbox.ListOpenProjects();
    QStringList shown;
    for (const OpenProject& project : open)
        shown.append(project.name + QLatin1Char(' ') + QDir::fromNativeSeparators(project.path));
    // The list follows the order in which the portals were started and, within a portal, the order
    // in which its projects were opened.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1007 ") + first, QStringLiteral("9 ") + other,
                                  QStringLiteral("8 ") + lone, QStringLiteral("1007 ") + second}));
    ASSERT_EQ(open.size(), 4);
    // The portal value belongs to the portal, not to the project: 9 and 8 share one, while the two
    // projects named 1007 have different ones.
    EXPECT_NE(open[0].portal, open[3].portal);
    EXPECT_EQ(open[1].portal, open[2].portal);
    EXPECT_TRUE(open[3].shown().contains(QDir::toNativeSeparators(second)));
    EXPECT_TRUE(open[3].shown().contains(QString::number(open[3].portal)));

    // Gives the path of the project found or the text of the error, so both outcomes are checked
    // in the same way.
    const auto found = [&](const QString& project) -> QString {
        try {
            const OpenProject chosen = toolbox.FindOpenProject(project);
            return QDir::fromNativeSeparators(chosen.path);
        } catch (const tia::Error& error) {
            return error.text();
        }
    };
    // A name is enough when one open project has it, even in a portal that holds two projects,
    // which PortalAttach would pass over.
    EXPECT_EQ(found(QStringLiteral("8")), lone);
    EXPECT_EQ(found(second), second);
    EXPECT_EQ(found(QDir::toNativeSeparators(QFileInfo(second).path())), second) << "its folder";
    // The path is compared after its ".." parts are resolved, so another spelling of the same file
    // still matches.
    EXPECT_EQ(found(path(QStringLiteral("b/1007/../1007/1007.ap19"))), second);
    EXPECT_EQ(found(QStringLiteral("10")), QStringLiteral("project not found"));
    // Only the folder that directly holds the project file counts; b lies one level above it.
    EXPECT_EQ(found(path(QStringLiteral("b"))), QStringLiteral("project not found"));
    // A shared name is an error that lists both paths, so the user can give one of them instead.
    const QString shared = found(QStringLiteral("1007"));
    EXPECT_TRUE(shared.startsWith(QStringLiteral("Several open projects are named 1007")))
        << shared.toStdString();
    EXPECT_TRUE(shared.contains(QDir::toNativeSeparators(first))) << shared.toStdString();
    EXPECT_TRUE(shared.contains(QDir::toNativeSeparators(second))) << shared.toStdString();

    // The chosen entry is reached in its own portal, whatever the other one holds.
    const auto attached = toolbox.AttachOpenProject(open[3]);
    EXPECT_EQ(QDir::fromNativeSeparators(attached->Path()), second);
    // Path and portal must belong together: with the path of the second project and the portal of
    // the first, the attach throws and does not search the other portals.
    OpenProject gone = open[3];
    gone.portal = open[0].portal;
    EXPECT_THROW(toolbox.AttachOpenProject(gone), tia::Error);
}

TEST_F(OpennessToolBox, RenameInAChosenProjectRefusesAnOldNumberNoNameHolds)
{
    runProject(projectJson(QStringLiteral("1007"),
                           {plcDevice(QStringLiteral("PLC_1007"), QStringLiteral("172.17.5.11")),
                            plcDevice(QStringLiteral("1002_PLC"), QStringLiteral("172.17.5.21"))}));
    const OpenProject chosen = toolbox.FindOpenProject(QStringLiteral("1007"));
    // 1002 stands only at the start of a name, where a rename leaves it, so it counts as not held,
    // just like 9999, which occurs nowhere, and the empty number.
    for (const QString& oldNr : {QStringLiteral("1002"), QStringLiteral("9999"), QString()}) {
        try {
            // A new octet is passed as well, to show that the refusal comes before the addresses
            // are touched and not just before the names.
            toolbox.RenameDevicesIn(chosen, oldNr, QStringLiteral("1008"), QStringLiteral("9"));
            ADD_FAILURE() << "renamed with " << oldNr.toStdString();
        } catch (const tia::Error& error) {
            // For the empty number the text looked for is " holds " followed by a second space.
            EXPECT_TRUE(error.text().contains(QStringLiteral(" holds %1 ").arg(oldNr)))
                << error.text().toStdString();
        }
    }
    EXPECT_EQ(setAttributes(), QStringList()) << "neither names nor addresses";
    const QStringList calls = journalCalls();
    // A refusal lets go of its portal too, so the counts match after three failed calls.
    EXPECT_EQ(calls.count(QStringLiteral("Attach")), calls.count(QStringLiteral("Dispose")));

    // Without an octet the addresses stay, and 1002_PLC gets no line because it does not hold
    // 1007.
    toolbox.RenameDevicesIn(chosen, QStringLiteral("1007"), QStringLiteral("1008"));
    EXPECT_EQ(setAttributes(), (QStringList{QStringLiteral("item PLC_1007 = PLC_1008"),
                                            QStringLiteral("device PLC_1007 = PLC_1008")}));
}
