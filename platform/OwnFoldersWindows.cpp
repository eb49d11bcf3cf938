/*
 * Relies on the temp folder for place and privacy, so names pass through unchanged and no fresh
 * folder is made.
 */
#include "OwnFolders.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString ownFoldersParent(const QProcessEnvironment&)
{
    return QDir::fromNativeSeparators(QDir::tempPath());
}

QString perUserTempName(const QString& base)
{
    return base;
}

QString makeFreshOwnFolder(const QString&)
{
    return QString();
}

bool makeOwnFolder(const QString& path)
{
    // Makes missing parents too; the check below decides, whether or not the folder was there
    // before.
    QDir().mkpath(path);
    return isOwnFolder(path);
}

bool isOwnFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && !info.isJunction();
}

} // namespace platform
