#include "DumpXmlCommand.h"

#include "tia/dumpscript/ParseXml.h"
#include "tia/dumpscript/TagTableReader.h"

#include <QFileInfo>

int dumpXmlCommand(CliContext& context, const QStringList& arguments)
{
    QStringList positional;
    QStringList tagTables;
    QList<std::pair<QString, QString>> given;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--constants") || argument == QLatin1String("--const")) {
            if (i + 1 == arguments.size())
                throw UsageError(argument.toStdString() + " needs a value");
            const QString value = arguments[++i];
            if (argument == QLatin1String("--constants")) {
                tagTables.append(value);
                continue;
            }
            const qsizetype equals = value.indexOf(QLatin1Char('='));
            if (equals <= 0)
                throw UsageError("--const takes NAME=VALUE");
            given.append({value.left(equals), value.mid(equals + 1)});
        } else {
            positional.append(argument);
        }
    }
    if (positional.size() != 2)
        throw UsageError("tia dump-xml takes XMLFILE DBNAME");

    // A constant given on the command line wins over a tag table's.
    tia::dumpscript::UserConstants constants;
    for (const QString& table : std::as_const(tagTables))
        tia::dumpscript::readTagTableFile(table, constants);
    for (const auto& [name, value] : std::as_const(given))
        constants.insert(name, value);

    const QFileInfo xml(positional[0]);
    return tia::dumpscript::parse_xml(xml.path(), xml.fileName(), positional[1], context.err,
                                      constants)
               ? 0
               : 1;
}
