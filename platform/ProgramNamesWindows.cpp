/*
 * Appends the suffix without looking whether base already has one, and names the viewer by a fixed
 * full path.
 */
#include "ProgramNames.h"

namespace platform {

QString programFileName(const QString& base)
{
    return base + QStringLiteral(".exe");
}

QString smartClientProgram()
{
    return QStringLiteral(
        "C:\\Program Files (x86)\\Siemens\\Automation\\WinCC RT Advanced\\Smartclient.exe");
}

} // namespace platform
