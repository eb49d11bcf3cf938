#pragma once

#include "UserConstants.h"

#include <QByteArray>
#include <QString>

namespace tia::dumpscript {

// Adds the user constants (Name and Value) of a PLC tag table export in SimaticML
// (Document/SW.Tags.PlcTagTable/ObjectList/SW.Tags.PlcUserConstant) to constants. Throws
// tia::Error naming source when the text is not such an export or a constant lacks its name
// or value.
void readTagTableConstants(const QByteArray& xml, const QString& source, UserConstants& constants);

// The same for the file at path; throws tia::Error naming it when it cannot be read.
void readTagTableFile(const QString& path, UserConstants& constants);

} // namespace tia::dumpscript
