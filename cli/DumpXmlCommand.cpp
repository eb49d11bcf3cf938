/*
 * Runs parse_xml on an XML file and a data block name, with user constants gathered from tag
 * tables and the command line. The arguments are checked before a table is read.
 */
#include "DumpXmlCommand.h"

#include "tia/dumpscript/ParseXml.h"
#include "tia/dumpscript/TagTableReader.h"

#include <QFileInfo>

int dumpXmlCommand(CliContext& context, const CliArguments& arguments)
{
    // Checked ahead of wellFormed() so that the message can name the option.
    if (const QString option = arguments.optionWithoutValue(); !option.isEmpty())
        throw UsageError(option.toStdString() + " needs a value");
    QList<std::pair<QString, QString>> given;
    for (const QString& value : arguments.values(QStringLiteral("const"))) {
        const qsizetype equals = value.indexOf(QLatin1Char('='));
        // The first '=' splits: A=B=C gives A the value B=C and A= an empty one, while =B and a
        // bare A are refused.
        if (equals <= 0)
            throw UsageError("--const takes NAME=VALUE");
        given.append({value.left(equals), value.mid(equals + 1)});
    }
    if (!arguments.wellFormed() || arguments.values().size() != 2)
        throw UsageError("tia dump-xml takes XMLFILE DBNAME");
    const QStringList& positional = arguments.values();

    // A constant given on the command line wins over a tag table's.
    tia::dumpscript::UserConstants constants;
    for (const QString& table : arguments.values(QStringLiteral("constants")))
        tia::dumpscript::readTagTableFile(table, constants);
    for (const auto& [name, value] : std::as_const(given))
        constants.insert(name, value);

    // A bare Block.xml yields the folder ".".
    const QFileInfo xml(positional[0]);
    return tia::dumpscript::parse_xml(xml.path(), xml.fileName(), positional[1], context.err,
                                      constants)
               ? 0
               : 1;
}
