/*
 * Builds the SimaticML export of one global data block in memory, so that tests can state an
 * interface as a short list of members. simaticMl writes the fixed outer elements and hands each
 * member to writeMember, which calls itself for the members within. The nesting test of parse_xml
 * counts on the depth of these elements.
 */
#include "SimaticMlBuilder.h"

#include <QXmlStreamWriter>

namespace {

void writeMember(QXmlStreamWriter& xml, const Member& member)
{
    xml.writeStartElement(QStringLiteral("Member"));
    xml.writeAttribute(QStringLiteral("Name"), member.name);
    xml.writeAttribute(QStringLiteral("Datatype"), member.datatype);
    xml.writeAttribute(QStringLiteral("Remanence"), QStringLiteral("NonRetain"));
    xml.writeStartElement(QStringLiteral("AttributeList"));
    xml.writeStartElement(QStringLiteral("BooleanAttribute"));
    xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("ExternalAccessible"));
    xml.writeCharacters(QStringLiteral("true"));
    xml.writeEndElement();
    xml.writeEndElement();
    // A quoted type name, as in Array[0..1] of "ZoneUdt", puts the inner members in a Sections and
    // Section pair of their own; those of a plain Struct follow directly.
    const bool userType = member.datatype.contains(QLatin1Char('"'));
    if (userType && !member.members.isEmpty()) {
        xml.writeStartElement(QStringLiteral("Sections"));
        xml.writeStartElement(QStringLiteral("Section"));
        xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("None"));
    }
    for (const Member& inner : member.members)
        writeMember(xml, inner);
    if (userType && !member.members.isEmpty()) {
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

QByteArray simaticMl(const QList<Member>& members, const QString& interfaceNamespace)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Document"));
    xml.writeEmptyElement(QStringLiteral("Engineering"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("V19"));
    xml.writeStartElement(QStringLiteral("SW.Blocks.GlobalDB"));
    xml.writeAttribute(QStringLiteral("ID"), QStringLiteral("0"));
    xml.writeStartElement(QStringLiteral("AttributeList"));
    xml.writeStartElement(QStringLiteral("Interface"));
    xml.writeStartElement(QStringLiteral("Sections"));
    // Applies to the Sections element just opened and all below it, so it must come before the
    // first child is written.
    xml.writeDefaultNamespace(interfaceNamespace);
    xml.writeStartElement(QStringLiteral("Section"));
    xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("Static"));
    for (const Member& member : members)
        writeMember(xml, member);
    // Closes every element still open.
    xml.writeEndDocument();
    return QByteArray("\xEF\xBB\xBF") + body;
}
