#pragma once

#include "FileNameRules.h"
#include "ProjectFileEntry.h"
#include "ScanFolder.h"

#include <QString>

#include <initializer_list>

// What one walk of the project folder found for one drawing number. Empty text and empty
// lists when the folder is empty text, missing or no folder.
struct ProjectScan
{
    QString drawingPath;         // the newest PDF; the first met among equal times
    ProjectFileEntries projects; // newest first; equal times in walk order
    ProjectFileEntries archives; // newest first; equal times in walk order
};

// Walks projectFolder once and applies the rules of the given searches, each to every file
// name; every result is exactly what a search of its own would give. Only matching files
// have their times read; a matching file whose time cannot be read is passed over.
// A stopped walk gives what it found before it stopped.
ProjectScan scanProjectFolder(const QString& projectFolder, const QString& drawingNr,
                              std::initializer_list<SearchKind> kinds,
                              const WalkStopped& stopped = {});
