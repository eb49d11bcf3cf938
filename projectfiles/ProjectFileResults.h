#pragma once

#include "ProjectFileEntry.h"

#include <QMutex>
#include <QString>

#include <optional>

// The program-wide results of the last searches: GlobalDrawingPath, TiaProjects and
// TiaZapProjects. Each is replaced whole under a lock, so a reader on any thread sees a
// complete result. Selection checks publish under the generation they were started in and
// are dropped once a later selection has started another.
class ProjectFileResults
{
public:
    using Generation = quint64;

    QString GlobalDrawingPath() const;
    ProjectFileEntries TiaProjects() const;
    ProjectFileEntries TiaZapProjects() const;

    Generation startGeneration();
    bool isCurrent(Generation generation) const;

    // Without a generation the result is always published (searches on the UI thread).
    // Return whether it was published.
    bool publishDrawing(const QString& path, std::optional<Generation> generation = {});
    bool publishProjects(const ProjectFileEntries& entries,
                         std::optional<Generation> generation = {});
    bool publishArchives(const ProjectFileEntries& entries,
                         std::optional<Generation> generation = {});

private:
    bool mayPublish(std::optional<Generation> generation) const;

    mutable QMutex m_mutex;
    Generation m_generation = 0;
    QString m_drawingPath;
    ProjectFileEntries m_projects;
    ProjectFileEntries m_archives;
};

// The one instance the window, its workers and the project actions share.
ProjectFileResults& projectFileResults();

// The three searches as the window's actions call them: each walks projectFolder (the
// LocalProjectPath read once by the caller) and publishes into projectFileResults().
// CheckDrawingExists publishes only when it found a PDF; the other two always publish.
bool CheckDrawingExists(const QString& projectFolder, const QString& DrawingNr);
bool TIAV19Exists(const QString& projectFolder, const QString& DrawingNr,
                  ProjectFileEntries* found = nullptr);
bool TIAV19ZAPExists(const QString& projectFolder, const QString& DrawingNr,
                     ProjectFileEntries* found = nullptr);
