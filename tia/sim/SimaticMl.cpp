/*
 * Builds the export text of a simulated block or tag table in memory and returns it as bytes.
 * simaticMl and tagTableSimaticMl follow the same path: startDocument opens the root element, the
 * function writes its own elements in a fixed order, and the byte order mark and XML declaration
 * are put in front of the finished body. Members of a block go through writeMember, which calls
 * itself for nested members. Every element opened with writeStartElement needs its own
 * writeEndElement, so the closing calls must mirror the opening ones.
 */
#include "SimaticMl.h"

#include "SimModel.h"

#include <QDateTime>
#include <QXmlStreamWriter>

namespace tiasim {

namespace {

// The quote may stand anywhere in the type text, so both "Motor" in quotes and an array of "Motor"
// count as user data types, while Int or Struct do not.
bool isUserDataType(const Member& member)
{
    return member.datatype.contains(QLatin1Char('"'));
}

void writeMember(QXmlStreamWriter& xml, const Member& member, bool topLevel, bool withDefaults)
{
    const bool udt = isUserDataType(member);
    // A plain structure shows its members in both modes, a user data type only with defaults. A
    // member of type "Motor" with two inner members therefore becomes a single empty Member
    // element without defaults, and a nested one with them.
    const bool children = !member.members.isEmpty() && (!udt || withDefaults);
    if (children)
        xml.writeStartElement(QStringLiteral("Member"));
    else
        xml.writeEmptyElement(QStringLiteral("Member"));
    // The attributes attach to the element begun just above, whichever kind it was, so they must
    // be written before any child element.
    xml.writeAttribute(QStringLiteral("Name"), member.name);
    xml.writeAttribute(QStringLiteral("Datatype"), member.datatype);
    if (topLevel) {
        xml.writeAttribute(QStringLiteral("Remanence"), QStringLiteral("NonRetain"));
        xml.writeAttribute(QStringLiteral("Accessibility"), QStringLiteral("Public"));
    }
    // The writer closes an empty element by itself. Falling through to the writeEndElement at the
    // bottom would close the parent's element instead.
    if (!children)
        return;
    if (udt) {
        xml.writeStartElement(QStringLiteral("Sections"));
        xml.writeStartElement(QStringLiteral("Section"));
        xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("None"));
    }
    // Nested members pass false for topLevel, which keeps Remanence and Accessibility on the
    // direct members of the Static section.
    for (const Member& inner : member.members)
        writeMember(xml, inner, false, withDefaults);
    if (udt) {
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// The Document element with the portal's version ("19.0" gives V19), left open.
void startDocument(QXmlStreamWriter& xml, const QString& version)
{
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartElement(QStringLiteral("Document"));
    xml.writeEmptyElement(QStringLiteral("Engineering"));
    // The attribute lands on the empty Engineering element, not on Document. A version without a
    // dot is taken whole, so "19" gives V19 too.
    xml.writeAttribute(QStringLiteral("version"),
                       QLatin1Char('V') + version.section(QLatin1Char('.'), 0, 0));
}

} // namespace

QByteArray simaticMl(const SimBlock& block, bool withDefaults, const QString& version)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    startDocument(xml, version);
    xml.writeStartElement(QStringLiteral("DocumentInfo"));
    xml.writeTextElement(QStringLiteral("Created"),
                         QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    xml.writeTextElement(QStringLiteral("ExportSetting"),
                         withDefaults ? QStringLiteral("WithDefaults") : QStringLiteral("None"));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("SW.Blocks.") + block.type());
    xml.writeAttribute(QStringLiteral("ID"), QStringLiteral("0"));
    xml.writeStartElement(QStringLiteral("AttributeList"));
    xml.writeStartElement(QStringLiteral("Interface"));
    xml.writeStartElement(QStringLiteral("Sections"));
    // The declaration belongs to the Sections element just opened. The Sections written for user
    // data types lie inside it and inherit the namespace without repeating it.
    xml.writeDefaultNamespace(InterfaceNamespace);
    // A block without members still gets its Static section, as an empty element.
    if (block.members().isEmpty()) {
        xml.writeEmptyElement(QStringLiteral("Section"));
        xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("Static"));
    } else {
        xml.writeStartElement(QStringLiteral("Section"));
        xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("Static"));
        for (const Member& member : block.members())
            writeMember(xml, member, true, withDefaults);
        xml.writeEndElement();
    }
    xml.writeEndElement(); // Sections
    xml.writeEndElement(); // Interface
    xml.writeTextElement(QStringLiteral("MemoryLayout"), QStringLiteral("Optimized"));
    xml.writeTextElement(QStringLiteral("Name"), block.name());
    xml.writeTextElement(QStringLiteral("Number"), QString::number(block.number()));
    // The choice rests on the end of the type text: "GlobalDB" gives DB, while "FB" or "OB" gives
    // LAD.
    xml.writeTextElement(QStringLiteral("ProgrammingLanguage"),
                         block.type().endsWith(QLatin1String("DB")) ? QStringLiteral("DB")
                                                                    : QStringLiteral("LAD"));
    xml.writeEndElement(); // AttributeList
    xml.writeEndElement(); // SW.Blocks.*
    xml.writeEndElement(); // Document
    // Written by hand: TIA Portal spells the encoding in lower case.
    return QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>") + body + '\n';
}

QByteArray tagTableSimaticMl(const SimTagTable& table, const QString& version)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    startDocument(xml, version);
    xml.writeStartElement(QStringLiteral("SW.Tags.PlcTagTable"));
    xml.writeAttribute(QStringLiteral("ID"), QStringLiteral("0"));
    xml.writeStartElement(QStringLiteral("AttributeList"));
    xml.writeTextElement(QStringLiteral("Name"), table.name);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ObjectList"));
    // The table itself has ID 0 and the constants count on from 1 in list order, so a table with
    // three constants uses 0 to 3 and no ID occurs twice.
    int id = 1;
    for (const UserConstant& constant : table.constants) {
        xml.writeStartElement(QStringLiteral("SW.Tags.PlcUserConstant"));
        xml.writeAttribute(QStringLiteral("ID"), QString::number(id++));
        xml.writeAttribute(QStringLiteral("CompositionName"), QStringLiteral("UserConstants"));
        xml.writeStartElement(QStringLiteral("AttributeList"));
        xml.writeTextElement(QStringLiteral("DataTypeName"), constant.dataType);
        xml.writeTextElement(QStringLiteral("Name"), constant.name);
        xml.writeTextElement(QStringLiteral("Value"), constant.value);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement(); // ObjectList
    xml.writeEndElement(); // SW.Tags.PlcTagTable
    xml.writeEndElement(); // Document
    // The writer was never asked for an XML declaration, so the body starts at Document and this
    // prefix does not double one.
    return QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>") + body + '\n';
}

} // namespace tiasim
