#include "ScanCommands.h"

#include "projectfiles/ProjectSearch.h"
#include "settings/GlobalSettings.h"

#include <QDir>

namespace {

struct ScanCall
{
    SearchKind kind;
    QString drawingNr;
    QString folder;
    bool folderGiven = false;
};

ScanCall parse(const QStringList& arguments)
{
    ScanCall call;
    const qsizetype count = arguments.size();
    if (count != 2 && !(count == 4 && arguments[2] == QLatin1String("--folder")))
        throw UsageError("scan takes drawing|projects|archives DRAWINGNR [--folder DIR]");
    const QString& kind = arguments[0];
    if (kind == QLatin1String("drawing"))
        call.kind = SearchKind::Drawing;
    else if (kind == QLatin1String("projects"))
        call.kind = SearchKind::Project;
    else if (kind == QLatin1String("archives"))
        call.kind = SearchKind::Archive;
    else
        throw UsageError("scan searches drawing, projects or archives");
    call.drawingNr = arguments[1];
    if (count == 4) {
        call.folder = arguments[3];
        call.folderGiven = true;
    }
    return call;
}

} // namespace

int scanProjectFolderCommand(CliContext& context, const QStringList& arguments)
{
    ScanCall call = parse(arguments);
    if (!call.folderGiven) {
        GlobalSettings settings;
        loadSettingsFile(context.paths.settingsFile(), settings);
        call.folder = settings.text(SettingKey::LocalProjectPath);
    }
    const ProjectScan scan = scanProjectFolder(call.folder, call.drawingNr, {call.kind});
    bool found = false;
    if (call.kind == SearchKind::Drawing) {
        found = !scan.drawingPath.isEmpty();
        if (found)
            context.out << scan.drawingPath << '\n';
    } else {
        const ProjectFileEntries& entries =
            call.kind == SearchKind::Project ? scan.projects : scan.archives;
        found = !entries.isEmpty();
        for (const ProjectFileEntry& entry : entries)
            context.out << entry.path << '\t' << entry.timeText() << '\n';
    }
    if (!found)
        context.err << "dorvik-cli: nothing found for " << call.drawingNr << " under \""
                    << QDir::toNativeSeparators(call.folder) << "\"\n";
    return found ? 0 : 1;
}
