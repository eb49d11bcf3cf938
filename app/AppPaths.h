#pragma once

#include <QProcessEnvironment>
#include <QString>

// The program's folders, fixed once at start-up.
struct AppPaths
{
    bool packaged = false;
    QString bundle_dir;
    QString path_to_img;
    QString path_to_theme;
    // Its shared name (possibly empty) until start-up makes the folder; see tia/TiaTempDir.h.
    QString TempDir;
    QString DataPath;
    QString SettingPath;

    QString storeFile() const { return DataPath + QStringLiteral("/Dorvik.db"); }
    QString settingsFile() const { return SettingPath + QStringLiteral("/Settings"); }
    // Where the register lives when it is not on this computer; see register/RegisterConnection.h.
    QString registerFile() const { return SettingPath + QStringLiteral("/Register"); }

    // Makes DataPath and SettingPath, open to their owner alone; false when they cannot be made.
    bool makeDataFolders() const;

    // executableDir: the folder of the running program. A program that runs from a CMake
    // build tree is a development run; anywhere else it is the installed, packaged program.
    static AppPaths resolve(const QString& executableDir, const QProcessEnvironment& environment);
    static bool isDevelopmentTree(const QString& executableDir);
};
