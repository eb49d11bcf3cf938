#pragma once

#include "UserConstants.h"

#include <QString>
#include <QTextStream>

namespace tia::dumpscript {

// The Openness steps before the dump: the backend supplies them, tests fake them.
// Each throws tia::Error with TIA Portal's text on failure.
class BlockExportSteps
{
public:
    virtual ~BlockExportSteps() = default;
    // Attaches to the running portal that holds project and keeps the attachment.
    virtual void PortalAttach(const QString& project) = 0;
    virtual void GoOfflineAll() = 0;
    // Exports every CPU's block BlockName to SavePath + cpu name + "_" + BlockName + ".xml".
    virtual void ExportBlock(const QString& BlockName, const QString& SavePath) = 0;
    // The global user constants of the PLC that wrote exportFile in this run's ExportBlock;
    // none for any other file.
    virtual UserConstants PlcUserConstants(const QString& exportFile) = 0;
};

// Exports block DbName of project into filepath, turns every XML file under filepath whose
// name holds DbName into a dump script, its array bounds read with the user constants of the
// PLC that exported it (parse_xml's failure lines go to out), deletes the
// files this run exported and opens each script in the text editor. Throws tia::Error for a
// failed step, deletion or editor start; the files not yet handled stay in place.
void CreateWriteScript(BlockExportSteps& openness, const QString& project, const QString& filepath,
                       const QString& DbName, QTextStream& out);

} // namespace tia::dumpscript
