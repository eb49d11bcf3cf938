#pragma once

#include <QString>

namespace tia::dumpscript {

// The name of the global data block that the export at path holds
// (Document/SW.Blocks.GlobalDB/AttributeList/Name); the empty text when the file cannot be
// read or holds none.
QString exportBlockName(const QString& path);

} // namespace tia::dumpscript
