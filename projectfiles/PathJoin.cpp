/*
 * Joins a folder and a name as text, adding a separator only where the folder does not already end
 * in one.
 */
#include "PathJoin.h"

#include <QDir>

QString joinFolder(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + QDir::separator() + name;
}

QString joinFile(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}
