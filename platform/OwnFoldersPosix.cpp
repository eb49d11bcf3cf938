/*
 * Keeps this user's folders apart from others' by two means: the effective user id in a name, and
 * a check of who owns a path.
 */
#include "OwnFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString ownFoldersParent(const QProcessEnvironment& environment)
{
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (runtime.isEmpty() || !isOwnFolder(runtime))
        return QString();
    return runtime;
}

QString perUserTempName(const QString& base)
{
    return base + QLatin1Char('-') + QString::number(::geteuid());
}

QString makeFreshOwnFolder(const QString& base)
{
    QTemporaryDir fresh(QDir::tempPath() + QLatin1Char('/') + perUserTempName(base) +
                        QStringLiteral("-XXXXXX"));
    if (!fresh.isValid())
        return QString();
    // Otherwise the destructor of fresh would delete the folder on return.
    fresh.setAutoRemove(false);
    return fresh.path();
}

bool makeOwnFolder(const QString& path)
{
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    // The result of mkdir is ignored, since a folder that already exists is fine if it passes this
    // check.
    return isOwnFolder(path);
}

bool isOwnFolder(const QString& path)
{
    struct stat status;
    // lstat looks at a link itself, so a link to a folder fails S_ISDIR.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
}

} // namespace platform
