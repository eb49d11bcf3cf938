// Block export of the simulated TIA Portal: SimaticML as TIA Portal writes it.
#include "SimFixture.h"

#include "tia/dumpscript/TagTableReader.h"

#include <QFile>
#include <QXmlStreamReader>

using tia::openness::ExportOptions;
using tia::scripting::Enums::PortalMode;

namespace {

// members() matches the namespace as well as the element name, so an export that wrote its
// interface under another namespace version would yield no members and fail the size check.
const QString InterfaceNs =
    QStringLiteral("http://www.siemens.com/automation/Openness/SW/Interface/v5");

// The members key is written only when there are children, so a plain member such as Speed carries
// just its name and datatype.
QJsonObject member(const QString& name, const QString& datatype, const QJsonArray& members = {})
{
    QJsonObject json{{QStringLiteral("name"), name}, {QStringLiteral("datatype"), datatype}};
    if (!members.isEmpty())
        json.insert(QStringLiteral("members"), members);
    return json;
}

// The members of the example block of the dump script: a Struct holding plain members, an
// array and an array of a user data type.
QJsonObject dbParam()
{
    // The fields of ZoneUdt are given inline on the array member that uses them, and once for the
    // whole array, not once per element.
    const QJsonArray zone{member(QStringLiteral("Temp"), QStringLiteral("Real")),
                          member(QStringLiteral("On"), QStringLiteral("Bool"))};
    // The order matters: the tests expect the exported members in this same sequence.
    const QJsonArray param{
        member(QStringLiteral("Speed"), QStringLiteral("Int")),
        member(QStringLiteral("Grid"), QStringLiteral("Array[0..1, 0..2] of Int")),
        member(QStringLiteral("Zones"), QStringLiteral("Array[0..1] of \"ZoneUdt\""), zone)};
    return {{QStringLiteral("name"), QStringLiteral("DbParam")},
            {QStringLiteral("members"),
             QJsonArray{member(QStringLiteral("Param"), QStringLiteral("Struct"), param)}}};
}

// One Member start tag of the exported XML. The list keeps document order, so a parent comes
// before its children.
struct Read
{
    QString name;
    QString section; // name of the nearest enclosing Section
    // Counts open Member elements only. Sections add nothing, so an outermost member has depth 1.
    int depth = 0;
};

// Collects the interface members in a single pass. The error text is written only when parsing
// fails, so the caller must pass in an empty string to tell the two outcomes apart.
QList<Read> members(const QByteArray& xml, QString* error)
{
    QList<Read> result;
    QXmlStreamReader reader(xml);
    // Used as a stack, because Sections nest: the last entry is the innermost open one, and
    // closing it brings the outer name back.
    QStringList sections;
    int depth = 0;
    // Malformed XML also ends this loop, since atEnd() turns true after an error. The members read
    // so far are still returned.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Section"))
            sections.append(reader.attributes().value(QLatin1String("Name")).toString());
        if (reader.isEndElement() && reader.name() == QLatin1String("Section"))
            sections.removeLast();
        // Depth rises before it is stored: Param gets 1, Zones inside it 2, and Temp inside Zones
        // 3. value() gives an empty section name, not an out-of-range access, for a member outside
        // any Section.
        if (reader.isStartElement() && reader.name() == QLatin1String("Member") &&
            reader.namespaceUri() == InterfaceNs)
            result.append({reader.attributes().value(QLatin1String("Name")).toString(),
                           sections.value(sections.size() - 1), ++depth});
        // Closing a member restores the depth of its parent, so Grid gets 2 just as its sibling
        // Speed did.
        if (reader.isEndElement() && reader.name() == QLatin1String("Member"))
            --depth;
    }
    if (reader.hasError())
        *error = reader.errorString();
    return result;
}

class SimExport : public SimFixture
{
protected:
    // Opens a project whose one CPU has the given software and returns that software.
    std::shared_ptr<tia::openness::PlcSoftware> openSoftware(const QJsonObject& software)
    {
        QJsonObject project =
            projectJson(QStringLiteral("1234"),
                        {plcDevice(QStringLiteral("PLC_1"), QStringLiteral("172.17.1.11"))});
        // Qt's JSON accessors return copies, so the software does not reach the project by itself.
        // Each changed level is put back into the one around it, from the inside out: CPU, items,
        // device, devices, project. Leaving out one step would lose the software.
        QJsonArray devices = project.value(QStringLiteral("devices")).toArray();
        QJsonObject device = devices[0].toObject();
        QJsonArray items = device.value(QStringLiteral("items")).toArray();
        // plcDevice() puts the rack at index 0 and the CPU at index 1. The DeviceItems() lookup
        // below relies on the same order.
        QJsonObject cpu = items[1].toObject();
        cpu.insert(QStringLiteral("software"), software);
        items[1] = cpu;
        device.insert(QStringLiteral("items"), items);
        devices[0] = device;
        project.insert(QStringLiteral("devices"), devices);
        // The project is opened through the scripting interface and then found through the
        // openness one, so the portal must be running before GetProcesses() is asked for it.
        scripting()
            .open_portal(PortalMode::WithGraphicalUserInterface, QStringLiteral("19.0"))
            ->open_project(writeProject(QStringLiteral("p/1234/1234.ap19"), project));

        // The fixed indexes hold because the case has opened one portal with one project, which
        // has one device.
        auto cpuItem = openness()
                           .GetProcesses()
                           .at(0)
                           ->Attach()
                           ->Projects()
                           .at(0)
                           ->Devices()
                           .at(0)
                           ->DeviceItems()
                           .at(1);
        auto container = cpuItem->GetSoftwareContainer();
        // An EXPECT is needed here, as gtest's ASSERT macros work only in functions that return
        // void.
        EXPECT_NE(container, nullptr);
        return container->Software();
    }

    std::shared_ptr<tia::openness::PlcBlock> openBlock()
    {
        // The block lies in the group Data and not at the root, so finding it takes a step through
        // Groups().
        auto root =
            openSoftware(QJsonObject{{QStringLiteral("groups"),
                                      QJsonArray{QJsonObject{
                                          {QStringLiteral("name"), QStringLiteral("Data")},
                                          {QStringLiteral("blocks"), QJsonArray{dbParam()}}}}}})
                ->BlockGroup();
        EXPECT_TRUE(root->Blocks().isEmpty());
        return root->Groups().at(0)->Blocks().at(0);
    }
};

// Returns undecoded bytes, which lets the tests check the byte order mark at the start.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

// Zones is an array of two elements, yet Temp and On are expected once each: the type is expanded
// per member, not per element.
TEST_F(SimExport, WritesTheBlockAsSimaticMlWithUserDataTypesExpandedOnce)
{
    auto block = openBlock();
    ASSERT_EQ(block->Name(), QStringLiteral("DbParam"));
    const QString file = path(QStringLiteral("PLC_1_DbParam.xml"));
    block->Export(file, ExportOptions::WithDefaults);

    const QByteArray xml = readAll(file);
    // The three leading bytes are the UTF-8 byte order mark, which has to come before the XML
    // declaration.
    EXPECT_TRUE(xml.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_TRUE(xml.contains("<Engineering version=\"V19\"/>"));
    EXPECT_TRUE(xml.contains("<SW.Blocks.GlobalDB ID=\"0\">"));
    EXPECT_TRUE(xml.contains("<Name>DbParam</Name>"));
    QString error;
    const QList<Read> found = members(xml, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Name, section and depth in document order. The fields of the user data type sit in a Section
    // of their own named None, nested in Zones, while the Struct's members stay in Static.
    const QList<std::tuple<QString, QString, int>> expected = {
        {QStringLiteral("Param"), QStringLiteral("Static"), 1},
        {QStringLiteral("Speed"), QStringLiteral("Static"), 2},
        {QStringLiteral("Grid"), QStringLiteral("Static"), 2},
        {QStringLiteral("Zones"), QStringLiteral("Static"), 2},
        {QStringLiteral("Temp"), QStringLiteral("None"), 3},
        {QStringLiteral("On"), QStringLiteral("None"), 3}};
    // Stops the test on a mismatch, as the loop below indexes both lists with the same counter.
    ASSERT_EQ(found.size(), expected.size());
    for (int i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].name, std::get<0>(expected[i]));
        EXPECT_EQ(found[i].section, std::get<1>(expected[i])) << i;
        EXPECT_EQ(found[i].depth, std::get<2>(expected[i])) << i;
    }
    // journalLine() accepts exactly one Export call, so this test must not export a second time.
    EXPECT_EQ(journalLine(QStringLiteral("Export")).value(QStringLiteral("args")).toObject(),
              (QJsonObject{{QStringLiteral("path"), file},
                           {QStringLiteral("options"), QStringLiteral("WithDefaults")}}));
}

// The file is read after the refused second export, so the names also show that the first export's
// content is still there.
TEST_F(SimExport, RefusesAnExistingFileAndLeavesUserDataTypesClosedWithoutDefaults)
{
    auto block = openBlock();
    const QString file = path(QStringLiteral("DbParam.xml"));
    block->Export(file, ExportOptions::None);
    EXPECT_THROW(block->Export(file, ExportOptions::None), tia::Error);
    QString error;
    QStringList names;
    for (const Read& read : members(readAll(file), &error))
        names.append(read.name);
    // Temp and On are missing here, unlike in the export with defaults. The Struct is still
    // opened, so only the user data type stays closed.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Param"), QStringLiteral("Speed"),
                                  QStringLiteral("Grid"), QStringLiteral("Zones")}));
}

// What the simulated portal exports of a tag table is what the dump script's reader reads.
TEST_F(SimExport, ExportsATagTableWithItsUserConstants)
{
    // MAX_ZONES leaves out its data type and GAIN states one, which covers both forms.
    const QJsonArray constants{QJsonObject{{QStringLiteral("name"), QStringLiteral("MAX_ZONES")},
                                           {QStringLiteral("value"), QStringLiteral("16#A")}},
                               QJsonObject{{QStringLiteral("name"), QStringLiteral("GAIN")},
                                           {QStringLiteral("dataType"), QStringLiteral("Real")},
                                           {QStringLiteral("value"), QStringLiteral("0.5")}}};
    const auto table =
        openSoftware(
            QJsonObject{{QStringLiteral("tagTables"),
                         QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Limits")},
                                                {QStringLiteral("userConstants"), constants}}}}})
            ->TagTableGroup()
            ->TagTables()
            .at(0);
    ASSERT_EQ(table->Name(), QStringLiteral("Limits"));
    const QString file = path(QStringLiteral("Limits.xml"));
    table->Export(file, ExportOptions::WithDefaults);
    EXPECT_THROW(table->Export(file, ExportOptions::WithDefaults), tia::Error);

    EXPECT_TRUE(readAll(file).startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    tia::dumpscript::UserConstants read;
    tia::dumpscript::readTagTableFile(file, read);
    // The value comes back as the text that was put in: 16#A is not turned into 10.
    EXPECT_EQ(read.value(QStringLiteral("MAX_ZONES")), QStringLiteral("16#A"));
    EXPECT_EQ(read.value(QStringLiteral("GAIN")), QStringLiteral("0.5"));
}
