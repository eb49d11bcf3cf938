#include "DumpXmlCommand.h"

#include "tia/dumpscript/ParseXml.h"

#include <QFileInfo>

int dumpXmlCommand(CliContext& context, const QStringList& arguments)
{
    if (arguments.size() != 2)
        throw UsageError("tia dump-xml takes XMLFILE DBNAME");
    const QFileInfo xml(arguments[0]);
    const bool written =
        tia::dumpscript::parse_xml(xml.path(), xml.fileName(), arguments[1], context.out)
            .has_value();
    return written ? 0 : 1;
}
