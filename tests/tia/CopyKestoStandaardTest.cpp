// The copy of a standard project end to end on the simulated TIA Portal: both toolboxes, the
// calls in their order, the files left behind and the portals left running.
#include "SimFixture.h"
#include "TestSystem.h"

#include "tia/KestoToolBoxTia.h"
#include "tia/TiaOpennessToolBox.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

// Gives a path the form it has in the journal: "C:/a/b" becomes "C:\a\b". The parameter is a copy,
// so the caller's path keeps its slashes.
QString lib(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// Runs one toolbox with its Openness counterpart against the simulated portal. The members are
// built in the order they are declared, so output must stay before out, out before openness, and
// tempDir before toolbox.
class CopyStandard : public SimFixture
{
protected:
    QJsonObject standard() const
    {
        // The number 1001 is in the device names and 5 is the third part of the addresses; the
        // tests look for 1002 and 8 in their places.
        return projectJson(QStringLiteral("1001"),
                           {plcDevice(QStringLiteral("PLC_1001"), QStringLiteral("172.17.5.11")),
                            hmiDevice(QStringLiteral("HMI_1001"), QStringLiteral("172.17.5.12"))});
    }

    // The calls of the scripting library and the attachment, without the renaming in between.
    QStringList calls() const
    {
        QStringList kept;
        for (const QJsonObject& line : journal()) {
            const QString call = line.value(QStringLiteral("call")).toString();
            if (call == QLatin1String("SetAttribute") || call == QLatin1String("GetAttribute"))
                continue;
            const QJsonObject args = line.value(QStringLiteral("args")).toObject();
            QStringList values;
            // A QJsonObject is walked in the order of its keys, not of the call. So save_as shows
            // project_name before target_directory_path: "save_as 1002,C:\...".
            for (auto it = args.begin(); it != args.end(); ++it)
                values.append(it.value().toVariant().toString());
            kept.append(call +
                        (values.isEmpty() ? QString() : QLatin1Char(' ') + values.join(u',')));
        }
        return kept;
    }

    // Device name and its PROFINET node of the saved copy, in file order.
    QStringList savedDevices(const QString& file) const
    {
        // Item 1 of a station is its CPU, and item 0 of the CPU holds the node. A missing level
        // reads as an empty string, so a file of another shape fails the comparison instead of
        // crashing the test.
        QFile saved(file);
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly)) << file.toStdString();
        QStringList shown;
        for (const auto& value :
             QJsonDocument::fromJson(saved.readAll())[QStringLiteral("devices")].toArray()) {
            const QJsonObject station = value.toObject();
            const QJsonObject cpu = station[QStringLiteral("items")][1].toObject();
            shown.append(station[QStringLiteral("name")].toString() + QLatin1Char(' ') +
                         cpu[QStringLiteral("name")].toString() + QLatin1Char(' ') +
                         cpu[QStringLiteral("items")][0][QStringLiteral("nodes")][0].toString());
        }
        return shown;
    }

    QString output;
    QTextStream out{&output};
    TiaOpennessToolBox openness{SimFixture::openness(), out};
    QString tempDir = path(QStringLiteral("TiaOpenness"));
    int waits = 0;
    // The wait is only counted, so no test spends real time on it.
    KestoToolBoxTia toolbox{scripting(), tempDir, nullptr, nullptr, [this](auto) {
                                ++waits;
                            }};
    // The copy lands one level deeper, in a folder named after the project: PLC/1002/1002.ap19.
    QString saveAsPath = path(QStringLiteral("Projects/1002 Washer/PLC"));
};

} // namespace

TEST_F(CopyStandard, FromAProjectRenamesTheCopyAndLeavesTheStandard)
{
    const QString source = writeProject(QStringLiteral("std/1001/1001.ap19"), standard());
    // The target folder is already there and not empty, which save_as refuses, so the toolbox has
    // to clear it first.
    QDir().mkpath(saveAsPath + QStringLiteral("/1002"));
    QFile stale(saveAsPath + QStringLiteral("/1002/stale.txt"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    toolbox.CopyKestoStandaard(openness, source, saveAsPath, QStringLiteral("1002"));

    EXPECT_EQ(waits, 1);
    // The attachment comes after save_as, so the renaming touches the copy that is open by then.
    // Dispose ends the attachment before the copy is saved, and detach comes last so that the
    // portal keeps running.
    EXPECT_EQ(
        calls(),
        (QStringList{QStringLiteral("open_portal WithGraphicalUserInterface,19.0"),
                     QStringLiteral("open_project ") + lib(source),
                     QStringLiteral("get_property Path"), QStringLiteral("get_property Name"),
                     QStringLiteral("open_network_editor"),
                     QStringLiteral("save_as 1002,") + lib(saveAsPath),
                     QStringLiteral("GetProcesses"), QStringLiteral("Attach"),
                     QStringLiteral("Dispose"), QStringLiteral("save"), QStringLiteral("detach")}));
    EXPECT_FALSE(QFileInfo::exists(saveAsPath + QStringLiteral("/1002/stale.txt")));
    // No subnet was given, so only the number in the names changes and the addresses stay.
    EXPECT_EQ(savedDevices(saveAsPath + QStringLiteral("/1002/1002.ap19")),
              (QStringList{QStringLiteral("PLC_1002 PLC_1002 172.17.5.11"),
                           QStringLiteral("HMI_1002 HMI_1002 172.17.5.12")}));
    EXPECT_EQ(savedDevices(source), (QStringList{QStringLiteral("PLC_1001 PLC_1001 172.17.5.11"),
                                                 QStringLiteral("HMI_1001 HMI_1001 172.17.5.12")}));
    ASSERT_EQ(control().runningPortals().size(), 1);
    EXPECT_FALSE(control().runningPortals()[0].attached);
    EXPECT_EQ(output, QString());
}

TEST_F(CopyStandard, FromAnArchiveMovesTheSubnetAndDeletesTheRetrievedStandard)
{
    // The archive's name differs from that of the project inside, 1001, and the retrieved file
    // below is named after the project.
    const QString source = writeArchive(QStringLiteral("std/Standard V3.zap19"), standard());

    toolbox.CopyKestoStandaard(openness, source, saveAsPath, QStringLiteral("1002"),
                               QStringLiteral("8"));

    const QStringList made = calls();
    // The size is asserted because the lines below index into the list up to its end.
    ASSERT_EQ(made.size(), 15) << made.join(u'\n').toStdString();
    EXPECT_EQ(made[0], QStringLiteral("open_portal WithGraphicalUserInterface,19.0"));
    // The retrieval goes to a folder inside tempDir whose name the test cannot know, so only the
    // start is compared.
    EXPECT_TRUE(made[1].startsWith(QStringLiteral("retrieve_archive ") + lib(source) +
                                   QStringLiteral(",true,") + lib(tempDir) + QLatin1Char('\\')))
        << made[1].toStdString();
    EXPECT_EQ(
        made.mid(2, 9),
        (QStringList{QStringLiteral("get_property Path"), QStringLiteral("get_property Name"),
                     QStringLiteral("open_network_editor"),
                     QStringLiteral("save_as 1002,") + lib(saveAsPath),
                     QStringLiteral("GetProcesses"), QStringLiteral("Attach"),
                     QStringLiteral("Dispose"), QStringLiteral("save"), QStringLiteral("detach")}));
    // By now the first portal is detached with the copy open in it. The retrieved standard is
    // therefore deleted through a second portal without a window.
    EXPECT_EQ(made[11], QStringLiteral("open_portal WithoutGraphicalUserInterface,19.0"));
    // The retrieved standard's path as the library gave it, not in library form.
    const QString opened = QDir::fromNativeSeparators(made[12]);
    EXPECT_TRUE(opened.startsWith(QStringLiteral("open_project ") + tempDir + QLatin1Char('/')))
        << made[12].toStdString();
    EXPECT_TRUE(opened.endsWith(QStringLiteral("/1001/1001.ap19"))) << made[12].toStdString();
    EXPECT_EQ(made.mid(13),
              (QStringList{QStringLiteral("delete"), QStringLiteral("close_portal")}));
    EXPECT_EQ(savedDevices(saveAsPath + QStringLiteral("/1002/1002.ap19")),
              (QStringList{QStringLiteral("PLC_1002 PLC_1002 172.17.8.11"),
                           QStringLiteral("HMI_1002 HMI_1002 172.17.8.12")}));
    // Deleting the project is not enough: the folder made for the retrieval must be gone too.
    EXPECT_EQ(QDir(tempDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Only the portal with the copy is left; the one that deleted the standard has closed.
    ASSERT_EQ(control().runningPortals().size(), 1);
    EXPECT_TRUE(control().runningPortals()[0].withUserInterface);
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(CopyStandard, FailuresGoToTheCallerAndANameMayNotLeaveTheFolder)
{
    const QString source = writeProject(QStringLiteral("std/1001/1001.ap19"), standard());
    EXPECT_THROW(toolbox.CopyKestoStandaard(openness, path(QStringLiteral("none/none.ap19")),
                                            saveAsPath, QStringLiteral("1002")),
                 tia::Error);
    // Joined to saveAsPath these names mean its parent, saveAsPath itself through "..", and
    // saveAsPath itself. Clearing such a target would remove far more than an older copy.
    for (const QString& name : {QStringLiteral(".."), QStringLiteral("../PLC"), QString()}) {
        EXPECT_THROW(toolbox.CopyKestoStandaard(openness, source, saveAsPath, name), tia::Error)
            << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_FALSE(journalCalls().contains(QStringLiteral("save_as")));
}

TEST_F(CopyStandard, RefusesATargetThatHoldsTheStandardBeforeRemovingAnything)
{
    // The standard lies inside PLC/1002, the very folder that a copy named 1002 would clear.
    const QString source =
        writeProject(QStringLiteral("Projects/1002 Washer/PLC/1002/std/1001.ap19"), standard());
    // The second spelling leads to the same folder, so comparing the paths as text would miss it.
    QStringList targets{saveAsPath, saveAsPath + QStringLiteral("/../PLC")};
    // Under Wine no symbolic link can be made.
    if (testsystem::canMakeSymbolicLinks()) {
        ASSERT_TRUE(testsystem::makeSymbolicLink(path(QStringLiteral("Projects")),
                                                 path(QStringLiteral("linked"))));
        // This path reaches the same folder through a link, which shows only once links are
        // resolved.
        targets.append(path(QStringLiteral("linked/1002 Washer/PLC")));
    }
    for (const QString& folder : targets) {
        EXPECT_THROW(toolbox.CopyKestoStandaard(openness, source, folder, QStringLiteral("1002")),
                     tia::Error)
            << folder.toStdString();
    }
    // PLC/100 is the start of PLC/1002 as text but is another folder, so whole folder names must
    // be compared.
    EXPECT_NO_THROW(
        KestoToolBoxTia::requireStandardOutsideTarget(source, saveAsPath, QStringLiteral("100")));
    EXPECT_TRUE(QFileInfo::exists(source));
    // An empty journal shows that the refusal came before a portal was even opened.
    EXPECT_TRUE(journalCalls().isEmpty());
}
