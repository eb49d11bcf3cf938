/*
 * Gives each GUI test its own temp and data folders, starts the application on them and puts the
 * environment back afterwards. Settings and machines can be written before startApp, so that the
 * start-up finds them.
 */
#include "AppFixture.h"

#include "JobsInTests.h"
#include "TestSystem.h"
#include "register/MachineStore.h"

#include <QDir>
#include <QFile>

void AppFixture::SetUp()
{
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("tmp"));
    // Each test's own temp folder: TMPDIR on Linux, TMP on Windows.
    for (const QByteArray& name : testsystem::tempFolderVariables()) {
        // Saved in the order of tempFolderVariables(); TearDown takes them back from the front in
        // that same order.
        m_oldTmpDir.append(qgetenv(name.constData()));
        qputenv(name.constData(),
                QDir::toNativeSeparators(home.filePath(QStringLiteral("tmp"))).toLocal8Bit());
    }
}

void AppFixture::TearDown()
{
    // After a failed start there may be no main window to close.
    if (app && app->root())
        closeApp();
    // Destroyed while the temp variables still point to the private folder.
    app.reset();
    for (const QByteArray& name : testsystem::tempFolderVariables())
        qputenv(name.constData(), m_oldTmpDir.takeFirst());
}

AppPaths AppFixture::paths() const
{
    // Starts empty, so the real LOCALAPPDATA cannot leak into the paths.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LOCALAPPDATA"), home.filePath(QStringLiteral("local")));
    return AppPaths::resolve(QStringLiteral(DORVIK_BUNDLE_DIR), environment);
}

bool AppFixture::startApp(const AppPaths& custom)
{
    app = std::make_unique<DorvikApplication>(custom);
    if (!app->start())
        return false;
    // The list is read in the background.
    waitForJobs(jobRunner());
    return true;
}

void AppFixture::closeApp()
{
    app->on_closing();
}

QByteArray AppFixture::settingsFile() const
{
    QFile file(paths().settingsFile());
    // A missing file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void AppFixture::writeSettingsFile(const QByteArray& bytes) const
{
    QDir().mkpath(paths().SettingPath);
    QFile file(paths().settingsFile());
    // A failure here leaves only this helper; callers need ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void AppFixture::addMachine(const char* drawing, const char* name, const char* octet,
                            const char* group)
{
    // May run before any start-up, so the folder and tables are prepared here.
    QDir().mkpath(paths().DataPath);
    MachineStore store(paths().storeFile());
    store.FirstStartSql();
    store.InsertMachine(QString::fromUtf8(drawing), QString::fromUtf8(name),
                        QString::fromUtf8(octet), QVariant::fromValue<qint64>(1),
                        QStringLiteral("Not started"), QStringLiteral("Not started"),
                        QStringLiteral("Not started"), QString::fromUtf8(group),
                        QStringLiteral("0"));
}
