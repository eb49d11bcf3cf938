#pragma once

#include <QProcessEnvironment>
#include <QString>

// Folders that belong to this user alone. On Windows the temp folder is the user's own; on
// POSIX systems every user shares it, and whoever makes a path there first decides what it
// is, so a known name goes into the user's runtime folder or carries the user's id.
namespace platform {

// The folder that holds this user's folders of known name: the temp folder on Windows, the
// runtime folder (XDG_RUNTIME_DIR) when it is the user's own elsewhere; empty when none.
QString ownFoldersParent(const QProcessEnvironment& environment);

// A name in the temp folder that no other user can have taken: base with the user's id on
// POSIX, base itself on Windows.
QString perUserTempName(const QString& base);

// A fresh folder in the temp folder, named after base, that only this user can reach. Empty
// when none can be made, and on Windows, where a known name in the temp folder suffices.
QString makeFreshOwnFolder(const QString& base);

// Makes path (mode 0700 where modes exist) when it is missing; true when it is then a real
// folder, not a link, that belongs to this user.
bool makeOwnFolder(const QString& path);
bool isOwnFolder(const QString& path);

} // namespace platform
