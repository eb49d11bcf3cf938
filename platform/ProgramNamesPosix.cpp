/*
 * Leaves base unchanged and names the viewer without a folder.
 */
#include "ProgramNames.h"

namespace platform {

QString programFileName(const QString& base)
{
    return base;
}

QString smartClientProgram()
{
    return QStringLiteral("vncviewer");
}

} // namespace platform
