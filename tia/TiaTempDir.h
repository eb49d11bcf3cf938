#pragma once

#include <QProcessEnvironment>
#include <QString>

// TempDir, the folder TIA Portal retrieves archives into. On Windows it is %TEMP%\TiaOpenness.
// Elsewhere the temp folder is shared by every user, and whoever makes a path there first
// decides what it is, so TempDir is a folder only this user can reach: TiaOpenness in the
// user's runtime folder, or a fresh TiaOpenness-<user id>-XXXXXX under the temp folder.
namespace tia {

// Where TempDir goes when it can: empty outside Windows without a runtime folder.
QString sharedTempDirName(const QProcessEnvironment& environment);

// Makes TempDir: the shared name when it is missing or already a folder of this user, else a
// fresh folder. Empty when neither can be made.
QString claimTempDir(const QString& sharedName);

// Makes path (mode 0700 where modes exist) when it is missing; true when it is then a real
// folder, not a link, that belongs to this user.
bool makeOwnFolder(const QString& path);
bool isOwnFolder(const QString& path);

// Removes path with everything in it, only when it is a folder of this user. Links inside it
// are removed, never followed.
void removeOwnFolder(const QString& path);

} // namespace tia
