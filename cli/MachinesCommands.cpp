#include "MachinesCommands.h"

int listMachines(CliContext& context, const QStringList& arguments)
{
    if (!arguments.isEmpty())
        throw UsageError("machines list takes no arguments");
    const ExportRows machines = context.store.SelectExportRows(1);
    for (const QList<store::Value>& row : machines.rows) {
        QStringList fields;
        for (const store::Value& value : row)
            fields.append(store::textOf(value));
        context.out << fields.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}
