// The dump-script run on the Openness toolbox against the simulated TIA Portal: which blocks
// are exported where, and the scripts that come of them.
#include "SimFixture.h"

#include "RecordingDesktop.h"
#include "tia/OpennessExportSteps.h"

#include <QDir>
#include <QFile>

namespace {

using tia::scripting::Enums::PortalMode;

// The nested list defaults to empty, so a plain Int still carries a "members" array, just one with
// nothing in it.
QJsonObject member(const QString& name, const QString& datatype, const QJsonArray& members = {})
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("datatype"), datatype},
            {QStringLiteral("members"), members}};
}

// Each block made here has the same content, the struct Param with the Int Speed, so a script for
// a block DbParam has to name the tag DbParam.Param.Speed.
QJsonObject block(const QString& name)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("members"),
             QJsonArray{member(QStringLiteral("Param"), QStringLiteral("Struct"),
                               {member(QStringLiteral("Speed"), QStringLiteral("Int"))})}}};
}

// The device is taken by value and the caller's stays as it was. The second entry of "items" is
// taken as the CPU, so the device needs at least two items.
QJsonObject withSoftware(QJsonObject device, const QJsonObject& software)
{
    QJsonArray items = device.value(QStringLiteral("items")).toArray();
    QJsonObject cpu = items[1].toObject();
    cpu.insert(QStringLiteral("software"), software);
    // Qt's JSON values are copies, not views: the changed CPU has to go back into the array, and
    // the array into the device, or the software would be lost.
    items[1] = cpu;
    device.insert(QStringLiteral("items"), items);
    return device;
}

class ExportSteps : public SimFixture
{
protected:
    // Opens project 1001 with devices and returns an empty folder for the dump.
    QString openProjectWith(const QJsonArray& devices)
    {
        // The portal is opened through scripting(), not through the toolbox, so the steps under
        // test have to find the running portal and attach to it themselves.
        scripting()
            .open_portal(PortalMode::WithGraphicalUserInterface, QStringLiteral("19.0"))
            ->open_project(writeProject(QStringLiteral("p/1001/1001.ap19"),
                                        projectJson(QStringLiteral("1001"), devices)));
        const QString folder = path(QStringLiteral("dump"));
        QDir().mkpath(folder);
        return folder;
    }

    // The order of these members matters: the stream writes into output, the toolbox takes the
    // stream and the steps take the toolbox. Members are built from top to bottom and destroyed in
    // reverse, so each one outlives those that use it.
    QString output;
    QTextStream out{&output};
    TiaOpennessToolBox toolbox{openness(), out};
    OpennessExportSteps steps{toolbox};
    RecordingDesktop desktop;
};

} // namespace

TEST_F(ExportSteps, EveryCpuHoldingTheBlockIsExportedWithDefaultsAndMadeIntoAScript)
{
    // DbParam lies one group down here, beside a block whose name merely starts the same. Matching
    // by prefix, or searching the top level alone, would change the list of exports below.
    const QJsonObject nested{
        {QStringLiteral("blocks"), QJsonArray{block(QStringLiteral("DbParamOld"))}},
        {QStringLiteral("groups"),
         QJsonArray{QJsonObject{
             {QStringLiteral("name"), QStringLiteral("Data")},
             {QStringLiteral("blocks"), QJsonArray{block(QStringLiteral("DbParam"))}}}}}};
    const QJsonObject flat{
        {QStringLiteral("blocks"), QJsonArray{block(QStringLiteral("DbParam"))}}};
    // Only PLC_1 and PLC_3 hold the block. The HMI and PLC_2, which is given no software, have to
    // be passed over without an error or a message.
    const QJsonArray devices{
        withSoftware(plcDevice(QStringLiteral("PLC_1"), QStringLiteral("172.17.5.11")), nested),
        hmiDevice(QStringLiteral("HMI_1"), QStringLiteral("172.17.5.12")),
        plcDevice(QStringLiteral("PLC_2"), QStringLiteral("172.17.5.21")),
        withSoftware(plcDevice(QStringLiteral("PLC_3"), QStringLiteral("172.17.5.31")), flat)};
    const QString folder = openProjectWith(devices);

    tia::dumpscript::CreateWriteScript(steps, QStringLiteral("1001"), folder,
                                       QStringLiteral("DbParam"), out);

    // Each export becomes one text of object, path and options, so a single comparison checks the
    // number of exports, their order, their targets and the option used.
    QStringList exported;
    for (const QJsonObject& line : journal())
        if (line.value(QStringLiteral("call")) == QStringLiteral("Export"))
            exported.append(line[QStringLiteral("on")].toString() + QLatin1Char(' ') +
                            line[QStringLiteral("args")][QStringLiteral("path")].toString() +
                            QLatin1Char(' ') +
                            line[QStringLiteral("args")][QStringLiteral("options")].toString());
    // The PLC's name leads the file name, which keeps two blocks of the same name from overwriting
    // each other in the one folder.
    EXPECT_EQ(exported, (QStringList{QStringLiteral("block DbParam ") + folder +
                                         QStringLiteral("/PLC_1_DbParam.xml WithDefaults"),
                                     QStringLiteral("block DbParam ") + folder +
                                         QStringLiteral("/PLC_3_DbParam.xml WithDefaults")}));
    const QStringList calls = journalCalls();
    // The last GoOffline comes before the first Export, so everything is offline before anything
    // is exported.
    EXPECT_LT(calls.lastIndexOf(QStringLiteral("GoOffline")),
              calls.indexOf(QStringLiteral("Export")));
    // The project is looked up first; the attachment to its portal is kept.
    EXPECT_LT(calls.lastIndexOf(QStringLiteral("Dispose")),
              calls.lastIndexOf(QStringLiteral("Attach")));
    // indexOf gives -1 for a call that is not in the journal, so this check also fails when
    // GoOffline was never called.
    EXPECT_LT(calls.lastIndexOf(QStringLiteral("Attach")),
              calls.indexOf(QStringLiteral("GoOffline")));
    EXPECT_EQ(desktop.editedTexts(), (QStringList{folder + QStringLiteral("/PLC_1_DbParam.txt"),
                                                  folder + QStringLiteral("/PLC_3_DbParam.txt")}));
    // The exported XML files are gone once the scripts are made; the scripts alone stay in the
    // folder.
    EXPECT_EQ(
        QDir(folder).entryList(QDir::Files),
        (QStringList{QStringLiteral("PLC_1_DbParam.txt"), QStringLiteral("PLC_3_DbParam.txt")}));
    QFile script(folder + QStringLiteral("/PLC_1_DbParam.txt"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_TRUE(script.readAll().contains("SmartTags(\"DbParam.Param.Speed\")"));
    // A run without trouble writes nothing to the stream.
    EXPECT_EQ(output, QString());
}

// Each PLC's bounds come from its own user constants, in tag tables of any group.
TEST_F(ExportSteps, ConstantBoundsAreReadFromTheExportingPlcsUserConstants)
{
    // Values are given as text, so a constant can be written in TIA notation such as 16#1 as well
    // as in decimal.
    const auto constant = [](const char* name, const char* value) {
        return QJsonObject{{QStringLiteral("name"), QLatin1String(name)},
                           {QStringLiteral("value"), QLatin1String(value)}};
    };
    const auto table = [](const char* name, const QJsonArray& constants) {
        return QJsonObject{{QStringLiteral("name"), QLatin1String(name)},
                           {QStringLiteral("userConstants"), constants}};
    };
    // The upper bound is the quoted name of a constant, so the number of elements is unknown until
    // that name is looked up in the PLC that holds the block.
    const QJsonObject zones{
        {QStringLiteral("name"), QStringLiteral("DbZones")},
        {QStringLiteral("members"),
         QJsonArray{member(QStringLiteral("Zone"),
                           QStringLiteral("Array[0..\"MAX_ZONES\"] of Struct"),
                           {member(QStringLiteral("On"), QStringLiteral("Bool"))})}}};
    // The constant of PLC_1 sits two groups deep, in Line, then Limits, then the table Sizes,
    // while the table at the top is empty. Its value is hexadecimal: 16#1 is 1.
    const QJsonObject grouped{
        {QStringLiteral("blocks"), QJsonArray{zones}},
        {QStringLiteral("tagTables"), QJsonArray{table("Default tag table", {})}},
        {QStringLiteral("tagTableGroups"),
         QJsonArray{
             QJsonObject{{QStringLiteral("name"), QStringLiteral("Line")},
                         {QStringLiteral("tagTableGroups"),
                          QJsonArray{QJsonObject{
                              {QStringLiteral("name"), QStringLiteral("Limits")},
                              {QStringLiteral("tagTables"),
                               QJsonArray{table("Sizes", {constant("MAX_ZONES", "16#1")})}}}}}}}}};
    // PLC_2 holds the same block and a constant of the same name but another value, in a table at
    // the top level. Bounds taken from the wrong PLC would therefore show in the counts.
    const QJsonObject flat{{QStringLiteral("blocks"), QJsonArray{zones}},
                           {QStringLiteral("tagTables"),
                            QJsonArray{table("Constants", {constant("MAX_ZONES", "2")})}}};
    const QJsonArray devices{
        withSoftware(plcDevice(QStringLiteral("PLC_1"), QStringLiteral("172.17.5.11")), grouped),
        withSoftware(plcDevice(QStringLiteral("PLC_2"), QStringLiteral("172.17.5.21")), flat)};
    const QString folder = openProjectWith(devices);

    tia::dumpscript::CreateWriteScript(steps, QStringLiteral("1001"), folder,
                                       QStringLiteral("DbZones"), out);

    EXPECT_EQ(output, QString());
    // Zone's struct has the one member On, so counting the start of the tag counts the elements of
    // the array.
    const auto tags = [&](const QString& name) {
        QFile script(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(script.open(QIODevice::ReadOnly)) << qPrintable(name);
        return script.readAll().count("SmartTags(\"DbZones.Zone[");
    };
    // Both bounds belong to the array: 0..1 gives Zone[0] and Zone[1], two tags.
    EXPECT_EQ(tags(QStringLiteral("PLC_1_DbZones.txt")), 2);
    // Here the bounds are 0..2, which gives three tags.
    EXPECT_EQ(tags(QStringLiteral("PLC_2_DbZones.txt")), 3);
}

// The fixture opens no portal by itself, and this test does not call openProjectWith, so the steps
// find nothing to attach to.
TEST_F(ExportSteps, NothingIsExportedWithoutTheProjectOpen)
{
    EXPECT_THROW(steps.GoOfflineAll(), tia::Error);
    // The error is caught by hand because its text is checked too, which EXPECT_THROW alone cannot
    // do.
    try {
        tia::dumpscript::CreateWriteScript(steps, QStringLiteral("1001"), path(QString()),
                                           QStringLiteral("DbParam"), out);
        ADD_FAILURE() << "no portal runs";
    } catch (const tia::Error& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Tia portal not running"));
    }
    EXPECT_FALSE(journalCalls().contains(QStringLiteral("Export")));
}
