/*
 * Checks that the data folder, settings folder and store file are derived from LOCALAPPDATA in the
 * environment passed to AppPaths::resolve.
 */
#include "app/AppPaths.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Starts from an empty environment, so variables of the machine running the tests cannot influence
// the result.
QProcessEnvironment environmentOf(std::initializer_list<std::pair<const char*, const char*>> values)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : values)
        environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return environment;
}

TEST(AppPathsTest, DataFoldersLieUnderLocalAppData)
{
    // XDG_DATA_HOME is set as well, to show that LOCALAPPDATA decides.
    struct Case
    {
        QProcessEnvironment environment;
        const char* dataPath;
    } cases[] = {
        {environmentOf({{"LOCALAPPDATA", "/home/eng/local"}, {"XDG_DATA_HOME", "/x"}}),
         "/home/eng/local/Halvern/Dorvik/data"},
    };
    for (const Case& c : cases) {
        // The application folder passed here must not appear in the data paths.
        const AppPaths paths = AppPaths::resolve(QStringLiteral("/opt/dorvik/app"), c.environment);
        EXPECT_EQ(paths.DataPath, QString::fromUtf8(c.dataPath));
        EXPECT_EQ(paths.SettingPath, QString::fromUtf8(c.dataPath) + QStringLiteral("/setting"));
        EXPECT_EQ(paths.storeFile(), QString::fromUtf8(c.dataPath) + QStringLiteral("/Dorvik.db"));
    }
}

} // namespace
