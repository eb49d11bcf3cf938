#pragma once

#include "UserConstants.h"

#include <QString>
#include <QTextStream>

namespace tia::dumpscript {

// The dump script beside an export: everything from the first ".xml" of the name on becomes
// ".txt" (PLC_1_DbParam.xml gives PLC_1_DbParam.txt).
QString dumpScriptPath(const QString& folder, const QString& xmlFileName);

// Writes the dump script of the export xmlFileName in folder, with the tags of block dbName,
// array bounds named by constants taken from constants, and returns
// true. On failure writes one line to out and returns false; lines written before the failure
// stay in the script.
bool parse_xml(const QString& filepath, const QString& File, const QString& DbName,
               QTextStream& out, const UserConstants& constants = {});

} // namespace tia::dumpscript
