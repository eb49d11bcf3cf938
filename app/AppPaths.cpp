/*
 * Derives the program's folders from the executable's location and the environment, and creates
 * the two data folders on request. resolve() creates nothing, so makeDataFolders() has to succeed
 * before files are written to those folders.
 */
#include "AppPaths.h"

#include "tia/TiaTempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The first non-empty variable wins, and an empty one counts as unset. With only HOME=/home/op set
// the result is /home/op/.local/share, and DataPath becomes
// /home/op/.local/share/Halvern/Dorvik/data.
QString localAppData(const QProcessEnvironment& environment)
{
    const QString local = environment.value(QStringLiteral("LOCALAPPDATA"));
    if (!local.isEmpty())
        return QDir::fromNativeSeparators(local);
    // Outside Windows the XDG data home takes LOCALAPPDATA's place.
    const QString xdg = environment.value(QStringLiteral("XDG_DATA_HOME"));
    if (!xdg.isEmpty())
        return QDir::fromNativeSeparators(xdg);
    return QDir::fromNativeSeparators(environment.value(QStringLiteral("HOME"), QDir::homePath())) +
           QStringLiteral("/.local/share");
}

} // namespace

bool AppPaths::isDevelopmentTree(const QString& executableDir)
{
    // The executable is expected one level below the build root: for build/app this looks for
    // build/CMakeCache.txt.
    return QFileInfo::exists(executableDir + QStringLiteral("/../CMakeCache.txt"));
}

AppPaths AppPaths::resolve(const QString& executableDir, const QProcessEnvironment& environment)
{
    AppPaths paths;
    paths.packaged = !isDevelopmentTree(executableDir);
    paths.bundle_dir = QDir(executableDir).absolutePath();
    paths.path_to_img = paths.bundle_dir + QStringLiteral("/img");
    paths.path_to_theme = paths.bundle_dir + QStringLiteral("/theme");
    paths.TempDir = tia::sharedTempDirName(environment);
    paths.DataPath = localAppData(environment) + QStringLiteral("/Halvern/Dorvik/data");
    paths.SettingPath = paths.DataPath + QStringLiteral("/setting");
    return paths;
}

bool AppPaths::makeDataFolders() const
{
    // The register and its connection are the plant's business, not other users' of this
    // computer.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // mkpath() also succeeds for an existing folder, so the permissions are set again at every
    // call.
    for (const QString& folder : {DataPath, SettingPath}) {
        if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, ownerOnly))
            return false;
    }
    return true;
}
