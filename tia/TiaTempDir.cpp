#include "TiaTempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tia {

QString sharedTempDirName(const QProcessEnvironment& environment)
{
#ifdef Q_OS_WIN
    Q_UNUSED(environment);
    return QDir::fromNativeSeparators(QDir::tempPath()) + QStringLiteral("/TiaOpenness");
#else
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (runtime.isEmpty() || !isOwnFolder(runtime))
        return QString();
    return runtime + QStringLiteral("/TiaOpenness");
#endif
}

bool isOwnFolder(const QString& path)
{
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && !info.isJunction();
#else
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
#endif
}

bool makeOwnFolder(const QString& path)
{
#ifdef Q_OS_WIN
    QDir().mkpath(path);
#else
    ::mkdir(QFile::encodeName(path).constData(), 0700);
#endif
    return isOwnFolder(path);
}

QString claimTempDir(const QString& sharedName)
{
    if (!sharedName.isEmpty() && makeOwnFolder(sharedName))
        return sharedName;
#ifdef Q_OS_WIN
    return QString();
#else
    QTemporaryDir fresh(QDir::tempPath() +
                        QStringLiteral("/TiaOpenness-%1-XXXXXX").arg(::geteuid()));
    if (!fresh.isValid())
        return QString();
    fresh.setAutoRemove(false);
    return fresh.path();
#endif
}

void removeOwnFolder(const QString& path)
{
    if (isOwnFolder(path))
        QDir(path).removeRecursively();
}

} // namespace tia
