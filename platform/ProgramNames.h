#pragma once

#include <QString>

// The names programs have on this system.
namespace platform {

// The file name of the program called base: "base.exe" on Windows, base elsewhere.
QString programFileName(const QString& base);

// The Sm@rtClient viewer of an HMI panel: Siemens' own on Windows, elsewhere a VNC viewer on
// the search path (the panel's server speaks VNC).
QString smartClientProgram();

} // namespace platform
