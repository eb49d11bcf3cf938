#pragma once

#include <QProcessEnvironment>
#include <QString>

// TempDir, the folder TIA Portal retrieves archives into: TiaOpenness in the folder that
// holds this user's own folders (platform/OwnFolders.h), or else a fresh folder of this user
// under the temp folder.
namespace tia {

// Where TempDir goes when it can: empty where the user has no folder for it.
QString sharedTempDirName(const QProcessEnvironment& environment);

// Makes TempDir: the shared name when it is missing or already a folder of this user, else a
// fresh folder. Empty when neither can be made.
QString claimTempDir(const QString& sharedName);

// Removes path with everything in it, only when it is a folder of this user. Links inside it
// are removed, never followed.
void removeOwnFolder(const QString& path);

} // namespace tia
