/*
 * Exports and imports the register as CSV for the command line. Both commands reduce their
 * arguments to a single file name, hand it with the store to the exchange functions and turn the
 * result into exit status 0 or 1. The export to "-" goes through a temporary file, which is copied
 * to standard output once it is complete.
 */
#include "CsvCommands.h"

#include "register/CsvExchange.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

#include "platform/StandardStreams.h"

namespace {

const QString& singleFile(const CliArguments& arguments, const char* usage)
{
    if (!arguments.wellFormed() || arguments.values().size() != 1)
        throw UsageError(usage);
    return arguments.values().first();
}

// "-": the export is made whole in a file of its own first, so a failure leaves standard output
// empty, as it leaves a file unchanged.
int exportCsvToStandardOutput(CliContext& context)
{
    // Declared before the file read from it, so the file is closed before the folder is removed.
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("cannot make a temporary folder: " +
                                 folder.errorString().toStdString());
    const QString path = folder.filePath(QStringLiteral("-"));
    if (!ExportMachineData(context.store, 1, path))
        return 1;
    QFile file(path);
    QFile out;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the export back: " +
                                 file.errorString().toStdString());
    if (!out.open(stdout, QIODevice::WriteOnly))
        throw std::runtime_error("cannot write to standard output: " +
                                 out.errorString().toStdString());
    // Text buffered here must leave before the CSV, which goes out through a QFile of its own.
    context.out.flush();
    // The CSV's CR LF as they are, not made CR CR LF by text mode.
    platform::setStandardOutputBinary();
    while (!file.atEnd()) {
        const QByteArray piece = file.read(64 * 1024);
        // An empty read before the end counts as a failure, or the loop would never finish.
        if (piece.isEmpty() || out.write(piece) != piece.size())
            throw std::runtime_error("cannot write to standard output: " +
                                     out.errorString().toStdString());
    }
    // QFile buffers what it writes, so a failed write may show up here first.
    if (!out.flush())
        throw std::runtime_error("cannot write to standard output: " +
                                 out.errorString().toStdString());
    return 0;
}

} // namespace

int exportCsv(CliContext& context, const CliArguments& arguments)
{
    const QString& file = singleFile(arguments, "export-csv takes one FILE");
    if (file == QLatin1String("-"))
        return exportCsvToStandardOutput(context);
    return ExportMachineData(context.store, 1, file) ? 0 : 1;
}

int importCsv(CliContext& context, const CliArguments& arguments)
{
    const QString& file = singleFile(arguments, "import-csv takes one FILE");
    return ImportMachineData(context.store, 1, file) ? 0 : 1;
}
