/*
 * Names, makes and removes the folder for retrieved archives, with the ownership checks left to
 * the platform functions.
 */
#include "TiaTempDir.h"

#include "platform/OwnFolders.h"

#include <QDir>

namespace tia {

QString sharedTempDirName(const QProcessEnvironment& environment)
{
    const QString parent = platform::ownFoldersParent(environment);
    // Without this test an empty parent would give "/TiaOpenness", a folder at the root.
    if (parent.isEmpty())
        return QString();
    return parent + QStringLiteral("/TiaOpenness");
}

QString claimTempDir(const QString& sharedName)
{
    if (!sharedName.isEmpty() && platform::makeOwnFolder(sharedName))
        return sharedName;
    return platform::makeFreshOwnFolder(QStringLiteral("TiaOpenness"));
}

void removeOwnFolder(const QString& path)
{
    if (platform::isOwnFolder(path))
        QDir(path).removeRecursively();
}

} // namespace tia
