#include "ProjectSearch.h"

#include "ScanFolder.h"

#include <algorithm>

ProjectScan scanProjectFolder(const QString& projectFolder, const QString& drawingNr,
                              std::initializer_list<SearchKind> kinds)
{
    const auto wanted = [&](SearchKind kind) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    const bool drawing = wanted(SearchKind::Drawing);
    const bool projects = wanted(SearchKind::Project);
    const bool archives = wanted(SearchKind::Archive);

    ProjectScan scan;
    qint64 bestTime = 0;
    ScanFolder(projectFolder, drawingNr, [&](const FoundFile& file) {
        const QString name = file.name();
        const bool isDrawing = drawing && matchesSearch(SearchKind::Drawing, name, drawingNr);
        const bool isProject = projects && matchesSearch(SearchKind::Project, name, drawingNr);
        const bool isArchive = archives && matchesSearch(SearchKind::Archive, name, drawingNr);
        if (!isDrawing && !isProject && !isArchive)
            return;
        const std::optional<qint64> modified = file.modifiedUs();
        if (!modified)
            return;
        const QString path = file.path();
        if (isDrawing && *modified > bestTime) {
            bestTime = *modified;
            scan.drawingPath = path;
        }
        if (isProject)
            scan.projects.append({path, *modified});
        if (isArchive)
            scan.archives.append({path, *modified});
    });

    const auto newestFirst = [](const ProjectFileEntry& a, const ProjectFileEntry& b) {
        return a.modifiedUs > b.modifiedUs;
    };
    std::stable_sort(scan.projects.begin(), scan.projects.end(), newestFirst);
    std::stable_sort(scan.archives.begin(), scan.archives.end(), newestFirst);
    return scan;
}
