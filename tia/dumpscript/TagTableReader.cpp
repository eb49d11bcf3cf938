/*
 * Reads the user constants of a tag table export in one forward pass over the XML. Both public
 * functions wrap their input in a device and hand it to readConstants(), which follows the path of
 * open elements and stores a constant when its element ends. Failures are thrown as tia::Error
 * naming the source.
 */
#include "TagTableReader.h"

#include "XmlLimits.h"
#include "tia/TiaError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace tia::dumpscript {

namespace {

// The element path of each value read, from the document element down.
const QStringList TablePath = {QStringLiteral("Document"), QStringLiteral("SW.Tags.PlcTagTable")};
const QStringList ConstantPath = {QStringLiteral("Document"), QStringLiteral("SW.Tags.PlcTagTable"),
                                  QStringLiteral("ObjectList"),
                                  QStringLiteral("SW.Tags.PlcUserConstant")};

void readConstants(QIODevice& xml, const QString& source, UserConstants& constants)
{
    const auto failure = [&](const QString& why) {
        return Error(QStringLiteral("%1 is not a PLC tag table export: %2")
                         .arg(QDir::toNativeSeparators(source), why));
    };
    BoundedXmlReader xmlReader(xml, source);
    QXmlStreamReader& reader = xmlReader.reader();
    // The names of the elements now open, outermost first: a start element appends one and its end
    // removes it.
    QStringList open;
    bool table = false;
    QString name;
    QString value;
    bool hasName = false;
    bool hasValue = false;
    while (!reader.atEnd()) {
        xmlReader.readNext();
        if (reader.isStartElement()) {
            open.append(reader.name().toString());
            if (open == TablePath)
                table = true;
            // Cleared for each constant, so that one without a Value is reported instead of taking
            // the value of the constant before it.
            if (open == ConstantPath)
                hasName = hasValue = false;
            // A field sits at level 4 + 2 = 6, directly inside the constant's AttributeList; a
            // Name anywhere else is passed over.
            const bool field = open.size() == ConstantPath.size() + 2 &&
                               open.mid(0, ConstantPath.size()) == ConstantPath &&
                               open[ConstantPath.size()] == QLatin1String("AttributeList");
            if (field && open.last() == QLatin1String("Name")) {
                name = xmlReader.readElementText().trimmed();
                hasName = true;
                // readElementText() has consumed the end element, so the loop will not see it.
                // Without this the path would stay one name too long and match nothing afterwards.
                open.removeLast();
            } else if (field && open.last() == QLatin1String("Value")) {
                value = xmlReader.readElementText().trimmed();
                hasValue = true;
                open.removeLast();
            }
        } else if (reader.isEndElement()) {
            // The ending element is still the last name in open. An empty Value counts as present.
            if (open == ConstantPath) {
                if (!hasName || !hasValue)
                    throw failure(
                        QStringLiteral("a user constant ending at line %1 has no %2")
                            .arg(reader.lineNumber())
                            .arg(hasName ? QStringLiteral("Value") : QStringLiteral("Name")));
                // Stored at once, so constants read before a later failure stay in the caller's
                // set.
                constants.insert(name, value);
            }
            open.removeLast();
        }
    }
    // atEnd() is also true after a parse error, so the loop ends the same way for broken and
    // complete text. Checked before table, so that a syntax error is not reported as a missing
    // table.
    if (reader.hasError())
        throw failure(QStringLiteral("%1 at line %2, column %3")
                          .arg(reader.errorString())
                          .arg(reader.lineNumber())
                          .arg(reader.columnNumber()));
    if (!table)
        throw failure(QStringLiteral("no SW.Tags.PlcTagTable in its Document"));
}

} // namespace

void readTagTableConstants(const QByteArray& xml, const QString& source, UserConstants& constants)
{
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    readConstants(buffer, source, constants);
}

void readTagTableFile(const QString& path, UserConstants& constants)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("cannot read the tag table %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    // Must outlive readConstants(), since the device may be a buffer inside it.
    XmlInput input(file, path);
    readConstants(input.device(), path, constants);
}

} // namespace tia::dumpscript
