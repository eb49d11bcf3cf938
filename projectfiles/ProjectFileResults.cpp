/*
 * Holds the last drawing path and the generation counter behind one mutex, and offers the three
 * single searches on top of them. A check takes a number from startGeneration, asks isCurrent
 * while it works and passes the number to publishDrawing, which refuses it once a newer one
 * exists.
 */
#include "ProjectFileResults.h"

#include "ProjectSearch.h"

#include <QMutexLocker>

QString ProjectFileResults::GlobalDrawingPath() const
{
    QMutexLocker lock(&m_mutex);
    return m_drawingPath;
}

ProjectFileResults::Generation ProjectFileResults::startGeneration()
{
    QMutexLocker lock(&m_mutex);
    return ++m_generation;
}

bool ProjectFileResults::isCurrent(Generation generation) const
{
    QMutexLocker lock(&m_mutex);
    return generation == m_generation;
}

// Takes no lock itself: the caller must already hold m_mutex, which is not recursive, so locking
// here would deadlock publishDrawing.
bool ProjectFileResults::mayPublish(std::optional<Generation> generation) const
{
    return !generation || *generation == m_generation;
}

bool ProjectFileResults::publishDrawing(const QString& path, std::optional<Generation> generation)
{
    QMutexLocker lock(&m_mutex);
    // Tested under the same lock as the assignment, so no new generation can start between the
    // two.
    if (!mayPublish(generation))
        return false;
    m_drawingPath = path;
    return true;
}

ProjectFileResults& projectFileResults()
{
    static ProjectFileResults results;
    return results;
}

bool CheckDrawingExists(const QString& projectFolder, const QString& DrawingNr)
{
    const QString path =
        scanProjectFolder(projectFolder, DrawingNr, {SearchKind::Drawing}).drawingPath;
    // Finding nothing leaves the path of the previous successful search in place.
    if (path.isEmpty())
        return false;
    projectFileResults().publishDrawing(path);
    return true;
}

bool TIAV19Exists(const QString& projectFolder, const QString& DrawingNr, ProjectFileEntries* found)
{
    const ProjectFileEntries entries =
        scanProjectFolder(projectFolder, DrawingNr, {SearchKind::Project}).projects;
    // Assigned on failure too, so the caller's list is emptied rather than left with old entries.
    if (found)
        *found = entries;
    return !entries.isEmpty();
}

bool TIAV19ZAPExists(const QString& projectFolder, const QString& DrawingNr,
                     ProjectFileEntries* found)
{
    const ProjectFileEntries entries =
        scanProjectFolder(projectFolder, DrawingNr, {SearchKind::Archive}).archives;
    if (found)
        *found = entries;
    return !entries.isEmpty();
}
