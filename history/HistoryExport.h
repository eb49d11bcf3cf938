#pragma once

#include "register/MachineStore.h"

#include <QString>

// Writes the changes of filter, newest first, as historyCsv does, to path, reading them a page
// at a time so that a long history never sits in memory twice. False with *error set when the
// store or the file failed; the file is then left as it was.
bool exportHistory(const MachineStore& store, const HistoryFilter& filter, const QString& path,
                   QString* error);
