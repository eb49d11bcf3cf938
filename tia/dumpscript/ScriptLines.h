#pragma once

#include "DumpEntries.h"

#include <QStringList>

namespace tia::dumpscript {

// Appends the WinCC lines that print entry's values, read through the tags of block dbName.
// Throws tia::Error for an array bound that is not a whole number.
void appendScriptLines(const SettingEntry& entry, const QString& dbName, QStringList& lines);

} // namespace tia::dumpscript
