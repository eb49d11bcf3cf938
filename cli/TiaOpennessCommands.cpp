/*
 * Copies a standard project under a new name and renames the devices of an open project through
 * the TIA backend. Both commands check their arguments first, then build the backend with a
 * toolbox on top and run one operation. The copy also asks about an existing target, and a refusal
 * ends it with status 1 before the backend is loaded.
 */
#include "TiaOpennessCommands.h"

#include "TiaCommands.h"
#include "network/MachineAddress.h"
#include "tia/KestoToolBoxTia.h"
#include "tia/TiaOpennessToolBox.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/StandardStreams.h"

namespace {

// A subnet octet ends up in every node address of the project.
QString octet(const QStringList& arguments, qsizetype at)
{
    // value() gives an empty text when the argument is absent, so an omitted octet and an empty
    // one both pass.
    const QString text = arguments.value(at);
    if (!text.isEmpty() && !subnetOctetOf(text))
        throw UsageError("OCTET must be a whole number from 0 to 255");
    return text;
}

// Only a person at a terminal can allow the removal; a script must say --force.
bool removalAllowed(CliContext& context, const QString& folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    if (!platform::standardInputIsTerminal()) {
        context.err << "dorvik-cli: the folder " << shown
                    << " exists; give --force to remove it with all its contents\n";
        return false;
    }
    context.err << "The folder " << shown << " exists. Remove it with all its contents? [y/N] ";
    // The question has no line end and the read below blocks, so it must be pushed out first.
    context.err.flush();
    std::string answer;
    // At the end of input the answer stays empty, which counts as no.
    std::getline(std::cin, answer);
    const QString given = QString::fromStdString(answer).trimmed().toLower();
    return given == QLatin1String("y") || given == QLatin1String("yes");
}

} // namespace

int tiaCopyStandard(CliContext& context, const CliArguments& arguments)
{
    const QStringList& values = arguments.values();
    const bool force = arguments.isSet(QStringLiteral("force"));
    if (!arguments.wellFormed() || (values.size() != 3 && values.size() != 4))
        throw UsageError("tia copy-standard takes SOURCE SAVEASPATH SAVEASNAME [OCTET] [--force]");
    const QString subnet = octet(values, 3);
    // Comes before the question, so nobody is asked about a removal for paths that are refused.
    KestoToolBoxTia::requireStandardOutsideTarget(values[0], values[1], values[2]);
    const QString existing = values[1] + QLatin1Char('/') + values[2];
    // The order matters: --force or a free target skips the question.
    if (!force && QFileInfo::exists(existing) && !removalAllowed(context, existing))
        return 1;
    TiaCommandBackend tia(context);
    TiaOpennessToolBox openness(*tia.backend->openness, context.out);
    KestoToolBoxTia(*tia.backend->scripting, tia.tempDir.path())
        .CopyKestoStandaard(openness, values[0], values[1], values[2], subnet);
    return 0;
}

int tiaRename(CliContext& context, const CliArguments& call)
{
    const QStringList& arguments = call.values();
    if (!call.wellFormed() || arguments.size() < 2 || arguments.size() > 4)
        throw UsageError("tia rename takes OLD NEW [PROJECT] [OCTET]");
    const QString subnet = octet(arguments, 3);
    TiaCommandBackend tia(context);
    TiaOpennessToolBox toolbox(*tia.backend->openness, context.out);
    // Without PROJECT, OLD also names the project: A B looks for the open project A. An empty
    // third argument does the same, which allows an octet without a project, as in A B "" 12.
    const QString project = arguments.value(2).isEmpty() ? arguments[0] : arguments[2];
    toolbox.RenameDevicesIn(toolbox.FindOpenProject(project), arguments[0], arguments[1], subnet);
    return 0;
}
