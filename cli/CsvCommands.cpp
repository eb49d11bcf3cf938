#include "CsvCommands.h"

#include "register/CsvExchange.h"

namespace {

const QString& singleFile(const QStringList& arguments, const char* usage)
{
    if (arguments.size() != 1)
        throw UsageError(usage);
    return arguments.first();
}

} // namespace

int exportCsv(CliContext& context, const QStringList& arguments)
{
    const QString& file = singleFile(arguments, "export-csv takes one FILE");
    return ExportMachineData(context.store, 1, file) ? 0 : 1;
}

int importCsv(CliContext& context, const QStringList& arguments)
{
    const QString& file = singleFile(arguments, "import-csv takes one FILE");
    return ImportMachineData(context.store, 1, file) ? 0 : 1;
}
