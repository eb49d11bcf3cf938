#pragma once

#include "ProjectFileEntry.h"

#include <QMutex>
#include <QString>

#include <optional>

// The program-wide result of the last drawing search, GlobalDrawingPath, and the generation of
// the selection checks. The path is replaced whole under a lock, so a reader on any thread sees
// a complete one. Selection checks publish under the generation they were started in and are
// dropped once a later selection has started another.
class ProjectFileResults
{
public:
    using Generation = quint64;

    QString GlobalDrawingPath() const;

    Generation startGeneration();
    bool isCurrent(Generation generation) const;

    // Without a generation the path is always published (searches on the UI thread).
    // Returns whether it was published.
    bool publishDrawing(const QString& path, std::optional<Generation> generation = {});

private:
    bool mayPublish(std::optional<Generation> generation) const;

    mutable QMutex m_mutex;
    Generation m_generation = 0;
    QString m_drawingPath;
};

// The one instance the window, its workers and the project actions share.
ProjectFileResults& projectFileResults();

// The three searches as the window's actions call them: each walks projectFolder (the
// LocalProjectPath read once by the caller). CheckDrawingExists publishes the PDF it found into
// projectFileResults(); the other two hand what they found to the caller.
bool CheckDrawingExists(const QString& projectFolder, const QString& DrawingNr);
bool TIAV19Exists(const QString& projectFolder, const QString& DrawingNr,
                  ProjectFileEntries* found = nullptr);
bool TIAV19ZAPExists(const QString& projectFolder, const QString& DrawingNr,
                     ProjectFileEntries* found = nullptr);
