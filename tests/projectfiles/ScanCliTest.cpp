/*
 * Runs dorvik-cli as a child process and checks what its scan command prints and which status it
 * exits with. The fixture lays out a few project files and an environment whose local application
 * data lies in a temporary folder. Tests call run, which leaves the child's output in out and err
 * until the next call replaces it. The last test also writes a settings file with the
 * application's own classes, for the child to read.
 */
#include "CliOutput.h"
#include "ProjectTree.h"
#include "app/AppPaths.h"
#include "settings/GlobalSettings.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

class ScanCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        environment = QProcessEnvironment::systemEnvironment();
        // Keeps the child away from the settings of the user who runs the tests.
        environment.insert(QStringLiteral("LOCALAPPDATA"), home.path(QStringLiteral("local")));
        // The printed times are compared as text, so the zone is fixed: 1709622400 prints as
        // 07:06:40, and a/77.ap19, 89 seconds later, as 07:08:09.
        environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        files.file(QStringLiteral("a/77.ap19"), 1709622489, 250);
        files.file(QStringLiteral("77.ap18"), 1709622400);
        files.file(QStringLiteral("77.pdf"), 1709622400);
    }

    int run(const QStringList& arguments)
    {
        QProcess cli;
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-cli"), arguments);
        // A timeout fails the test but doesn't end it, so the checks after run still execute.
        EXPECT_TRUE(cli.waitForFinished(30000));
        out = QString::fromUtf8(cliOutput(cli.readAllStandardOutput()));
        err = QString::fromUtf8(cliOutput(cli.readAllStandardError()));
        return cli.exitCode();
    }

    ProjectTree home;
    ProjectTree files;
    QProcessEnvironment environment;
    QString out;
    QString err;
};

TEST_F(ScanCliTest, PrintsWhatEachSearchFindsUnderTheGivenFolder)
{
    const QStringList folder = {QStringLiteral("--folder"), files.root()};
    // The newer project comes first, and a fraction is printed just where the file time has one:
    // 250 microseconds give .000250.
    EXPECT_EQ(run(QStringList{"scan", "projects", "77"} + folder), 0) << qPrintable(err);
    EXPECT_EQ(out, files.shown(QStringLiteral("a/77.ap19")) +
                       QStringLiteral("\t2024-03-05 07:08:09.000250\n") +
                       files.shown(QStringLiteral("77.ap18")) +
                       QStringLiteral("\t2024-03-05 07:06:40\n"));
    EXPECT_EQ(run(QStringList{"scan", "drawing", "77"} + folder), 0);
    EXPECT_EQ(out, files.shown(QStringLiteral("77.pdf")) + QLatin1Char('\n'));
    // Finding nothing is status 1 with empty output, while an unknown kind of search is status 2.
    EXPECT_EQ(run(QStringList{"scan", "archives", "77"} + folder), 1);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(run({"scan", "sideways", "77"}), 2);
}

TEST_F(ScanCliTest, AFolderThatIsALinkIsSearchedWithOrWithoutATrailingSlash)
{
    SKIP_WITHOUT_LINKS();
    home.link(QStringLiteral("plantlink"), files.root());
    for (const QString& suffix : {QString(), QStringLiteral("/")}) {
        const QString link = home.path(QStringLiteral("plantlink")) + suffix;
        EXPECT_EQ(run({"scan", "projects", "77", "--folder", link}), 0) << qPrintable(err);
        // The path must begin at the link and not at the folder it leads to; the rest of the
        // output, such as the time, is left unchecked.
        EXPECT_TRUE(out.startsWith(home.shown(QStringLiteral("plantlink/a/77.ap19"))))
            << qPrintable(out);
    }
}

TEST_F(ScanCliTest, WithoutAFolderSearchesTheLocalProjectPathOfTheSettingsFile)
{
    // No settings file has been written yet, so there is no folder to find 77 in.
    EXPECT_EQ(run({"scan", "projects", "77"}), 1);

    // Resolved from the child's environment, not this process's, so that both agree on where the
    // settings file lies.
    const AppPaths paths = AppPaths::resolve(QStringLiteral(DORVIK_BUNDLE_DIR), environment);
    ASSERT_TRUE(QDir().mkpath(paths.SettingPath));
    GlobalSettings settings;
    settings.setText(SettingKey::LocalProjectPath, files.root());
    QString error;
    ASSERT_TRUE(saveSettingsFile(paths.settingsFile(), settings, &error)) << qPrintable(error);

    EXPECT_EQ(run({"scan", "drawing", "77"}), 0) << qPrintable(err);
    EXPECT_EQ(out, files.shown(QStringLiteral("77.pdf")) + QLatin1Char('\n'));
}

} // namespace
