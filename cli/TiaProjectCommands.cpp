/*
 * Runs three project operations of the scripting toolbox for the command line. Each function
 * checks its arguments before it builds the TIA backend, so a wrong call ends in a UsageError with
 * nothing started. The ErrorBoxWatch is alive while the toolbox works, and its exitStatus()
 * becomes the status of the command.
 */
#include "TiaProjectCommands.h"

#include "TiaCommands.h"
#include "tia/KestoToolBoxTia.h"

int tiaOpenOnline(CliContext& context, const CliArguments& call)
{
    const QStringList& arguments = call.values();
    if (!call.wellFormed() || (arguments.size() != 1 && arguments.size() != 3))
        throw UsageError("tia open-online takes PROJECT, or PROJECT INTERFACE ADDRESS");
    TiaCommandBackend tia(context);
    ErrorBoxWatch boxes;
    // With PROJECT alone, value(1) and value(2) give empty strings, where operator[] would be out
    // of range.
    KestoToolBoxTia(*tia.backend->scripting, tia.tempDir.path())
        .OpenOnline(arguments[0], arguments.value(1), arguments.value(2));
    return boxes.exitStatus();
}

int tiaRetrieve(CliContext& context, const CliArguments& arguments)
{
    const QStringList& paths = arguments.values();
    // Passed on negated: the last argument of OpenArchive is true unless --background was given.
    const bool background = arguments.isSet(QStringLiteral("background"));
    if (!arguments.wellFormed() || paths.size() != 3)
        throw UsageError("tia retrieve takes ARCHIVE SAVEPATH DRAWINGNR [--background]");
    TiaCommandBackend tia(context);
    ErrorBoxWatch boxes;
    // Run here rather than on a worker: the command ends only when the retrieval has.
    KestoToolBoxTia(*tia.backend->scripting, tia.tempDir.path())
        .OpenArchive(paths[0], paths[1], paths[2], !background);
    return boxes.exitStatus();
}

int tiaArchive(CliContext& context, const CliArguments& call)
{
    const QStringList& arguments = call.values();
    if (!call.wellFormed() || arguments.size() != 3)
        throw UsageError("tia archive takes PROJECT ARCHIVEPATH NAME");
    TiaCommandBackend tia(context);
    ErrorBoxWatch boxes;
    // Caught here so that the message names the project; the function still ends through
    // boxes.exitStatus().
    try {
        KestoToolBoxTia(*tia.backend->scripting, tia.tempDir.path())
            .ArchiveProject(arguments[0], arguments[1], arguments[2]);
    } catch (const std::exception& failure) {
        // The box the window shows for a failed archiving.
        ui::showError(nullptr, QStringLiteral("Error archiving project"),
                      QStringLiteral("Failed to archive %1\n\n%2")
                          .arg(arguments[0], QString::fromUtf8(failure.what())));
    }
    return boxes.exitStatus();
}
