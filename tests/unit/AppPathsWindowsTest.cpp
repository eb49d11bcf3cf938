// Where the data lies on Windows: LOCALAPPDATA as Windows writes it, drive or network share.
#include "app/AppPaths.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(AppPathsWindowsTest, DataFoldersLieUnderLocalAppDataWithItsSeparatorsMadeSlashes)
{
    const struct
    {
        // Backslashes are doubled for C++ only: the second case is the share \\plant-srv\profiles,
        // whose two leading separators must survive as // for the path to remain a network path.
        const char* localAppData;
        const char* dataPath;
    } cases[] = {
        {"C:\\Users\\eng\\AppData\\Local", "C:/Users/eng/AppData/Local/Halvern/Dorvik/data"},
        {"\\\\plant-srv\\profiles\\eng\\Local",
         "//plant-srv/profiles/eng/Local/Halvern/Dorvik/data"},
    };
    for (const auto& c : cases) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("LOCALAPPDATA"), QString::fromUtf8(c.localAppData));
        const AppPaths paths = AppPaths::resolve(QStringLiteral("/opt/dorvik/app"), environment);
        EXPECT_EQ(paths.DataPath, QString::fromUtf8(c.dataPath));
        EXPECT_EQ(paths.SettingPath, QString::fromUtf8(c.dataPath) + QStringLiteral("/setting"));
        EXPECT_EQ(paths.storeFile(), QString::fromUtf8(c.dataPath) + QStringLiteral("/Dorvik.db"));
    }
}

// The environment Windows gives every process holds LOCALAPPDATA.
TEST(AppPathsWindowsTest, TheSystemsLocalAppDataHoldsTheData)
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    const QString local = system.value(QStringLiteral("LOCALAPPDATA"));
    // Stops here on an empty value, because the expected path below would otherwise shrink to its
    // fixed tail and the comparison would say little.
    ASSERT_FALSE(local.isEmpty());
    const AppPaths paths = AppPaths::resolve(QStringLiteral("C:/Program Files/Dorvik/app"), system);
    // The expectation is built from the machine's real value, so it holds for whichever user runs
    // the test.
    EXPECT_EQ(paths.DataPath,
              QDir::fromNativeSeparators(local) + QStringLiteral("/Halvern/Dorvik/data"));
    // Guards against a relative result, which would depend on the current folder.
    EXPECT_TRUE(QDir::isAbsolutePath(paths.DataPath)) << qPrintable(paths.DataPath);
}

} // namespace
