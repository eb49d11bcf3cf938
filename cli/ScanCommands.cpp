/*
 * Searches a project folder for the drawing, projects or archives of a drawing number. The
 * arguments become a ScanCall first; without --folder its folder comes from the settings. The
 * result is printed as one path for a drawing, or as path and time for project files and archives,
 * and finding nothing gives exit status 1.
 */
#include "ScanCommands.h"

#include "CliSettings.h"
#include "PrintedText.h"
#include "projectfiles/ProjectSearch.h"

#include <QDir>

namespace {

struct ScanCall
{
    // Has no default: parse() sets it or throws.
    SearchKind kind;
    QString drawingNr;
    QString folder;
    // Tells a missing --folder from an empty one.
    bool folderGiven = false;
};

ScanCall parse(const CliArguments& call)
{
    ScanCall scan;
    const QStringList& arguments = call.values();
    if (!call.wellFormed() || arguments.size() != 2)
        throw UsageError("scan takes drawing|projects|archives DRAWINGNR [--folder DIR]");
    const QString& kind = arguments[0];
    if (kind == QLatin1String("drawing"))
        scan.kind = SearchKind::Drawing;
    else if (kind == QLatin1String("projects"))
        scan.kind = SearchKind::Project;
    else if (kind == QLatin1String("archives"))
        scan.kind = SearchKind::Archive;
    else
        throw UsageError("scan searches drawing, projects or archives");
    scan.drawingNr = arguments[1];
    scan.folderGiven = call.isSet(QStringLiteral("folder"));
    scan.folder = call.value(QStringLiteral("folder"));
    return scan;
}

} // namespace

int scanProjectFolderCommand(CliContext& context, const CliArguments& arguments)
{
    ScanCall call = parse(arguments);
    // The settings are read in this case alone, so with --folder a damaged settings file goes
    // unmentioned.
    if (!call.folderGiven) {
        GlobalSettings settings;
        loadCliSettings(context, settings);
        call.folder = settings.text(SettingKey::LocalProjectPath);
    }
    const ProjectScan scan = scanProjectFolder(call.folder, call.drawingNr, {call.kind});
    bool found = false;
    if (call.kind == SearchKind::Drawing) {
        found = !scan.drawingPath.isEmpty();
        if (found)
            context.out << printable(scan.drawingPath) << '\n';
    } else {
        const ProjectFileEntries& entries =
            call.kind == SearchKind::Project ? scan.projects : scan.archives;
        found = !entries.isEmpty();
        for (const ProjectFileEntry& entry : entries)
            context.out << printableRecord({entry.path, entry.timeText()}) << '\n';
    }
    // Goes to standard error, so a script that reads the paths gets nothing else.
    if (!found)
        context.err << "dorvik-cli: nothing found for " << call.drawingNr << " under \""
                    << QDir::toNativeSeparators(call.folder) << "\"\n";
    return found ? 0 : 1;
}
