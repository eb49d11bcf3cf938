#pragma once

#include "platform/ProgramNames.h"

#include <QDir>
#include <QFile>
#include <QString>

// Puts a copy of the stand-in program (StandIn.cpp) into folder under name, with ".exe" on
// Windows. Returns the copy's path, or an empty string when it could not be made.
inline QString installStandIn(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(platform::programFileName(name));
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(DORVIK_STAND_IN), path))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}
