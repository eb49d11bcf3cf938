/*
 * Runs one folder walk for several kinds of search and sorts its files into the results.
 * ScanFolder gets a filter that passes a name if one wanted kind matches; each returned file is
 * then tested again per kind, since the filter does not tell which one matched.
 */
#include "ProjectSearch.h"

#include "ScanFolder.h"

#include <algorithm>

ProjectScan scanProjectFolder(const QString& projectFolder, const QString& drawingNr,
                              std::initializer_list<SearchKind> kinds, const WalkStopped& stopped)
{
    const std::vector<SearchKind> wanted(kinds);
    // Called from several walking threads at once, which works because it only reads wanted and
    // drawingNr.
    const auto matchesAny = [&](const QString& name) {
        return std::any_of(wanted.begin(), wanted.end(),
                           [&](SearchKind kind) { return matchesSearch(kind, name, drawingNr); });
    };
    const auto applies = [&](SearchKind kind, const QString& name) {
        return std::find(wanted.begin(), wanted.end(), kind) != wanted.end() &&
               matchesSearch(kind, name, drawingNr);
    };

    ProjectScan scan;
    qint64 bestTime = 0;
    for (const WalkedFile& file : ScanFolder(projectFolder, drawingNr, matchesAny, stopped)) {
        // The strict comparison keeps the earlier file when two times are equal.
        if (applies(SearchKind::Drawing, file.name) && file.modifiedUs > bestTime) {
            bestTime = file.modifiedUs;
            scan.drawingPath = file.path;
        }
        if (applies(SearchKind::Project, file.name))
            scan.projects.append({file.path, file.modifiedUs});
        if (applies(SearchKind::Archive, file.name))
            scan.archives.append({file.path, file.modifiedUs});
    }

    const auto newestFirst = [](const ProjectFileEntry& a, const ProjectFileEntry& b) {
        return a.modifiedUs > b.modifiedUs;
    };
    // A stable sort is needed to keep files with equal times in walk order.
    std::stable_sort(scan.projects.begin(), scan.projects.end(), newestFirst);
    std::stable_sort(scan.archives.begin(), scan.archives.end(), newestFirst);
    return scan;
}
