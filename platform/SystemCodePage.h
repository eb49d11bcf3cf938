#pragma once

#include <QStringView>

// Whether every character of text has a place in the system's code page: the ANSI code page
// on Windows, the locale's encoding elsewhere. Qt's converter for the ANSI code page puts "?"
// in place of a missing character without reporting an error, so Windows asks the system.
namespace platform {

bool systemCodePageHolds(QStringView text);

} // namespace platform
