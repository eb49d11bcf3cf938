#include "CliCommand.h"

#include "MachinesCommands.h"

const QList<CliCommand>& cliCommands()
{
    static const QList<CliCommand> commands = {
        {{QStringLiteral("machines"), QStringLiteral("list")},
         QString(),
         QStringLiteral("one machine a line, in the store's order: DrawingNr, Name, ipAdres, "
                        "Extra1, Extra2, Extra3, Tags, SlaveNumber, tab-separated"),
         &listMachines},
    };
    return commands;
}
