/*
 * Starts the application as an installed program and checks how it looks for updates, hands over
 * to an updater and refuses a second copy. A test prepares the server's reply, the files in the
 * install folder and the dialog answers, then calls startPackaged, where the check runs inside
 * start. What happened is read from the recorded dialogs, started programs, opened addresses and
 * server requests. A false result from start means the program ends without a main window. The
 * update address travels in an environment variable, so it is set before an application is built
 * and put back afterwards.
 */
#include "AppFixture.h"
#include "LoopbackHttpServer.h"
#include "RecordingDesktop.h"
#include "SteppingClock.h"
#include "TestSystem.h"

#include "app/AboutWindow.h"
#include "app/MainWindow.h"
#include "app/Updates.h"
#include "platform/ProgramNames.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>

namespace {

// The installed layout: <install>/app is bundle_dir, <install> the update folder.
class UpdateFlowTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        install = home.filePath(QStringLiteral("install"));
        QDir().mkpath(install + QStringLiteral("/app"));
        const QString backend = QStringLiteral("/Siemens/binaries/") +
                                testsystem::pluginFileName(QStringLiteral("siemens_tia_scripting"));
        QDir().mkpath(install + QStringLiteral("/app/Siemens/binaries"));
        // The test's bundle_dir points into the install folder, so the backend is copied to the
        // same relative place there.
        QFile::copy(QStringLiteral(DORVIK_BUNDLE_DIR) + backend,
                    install + QStringLiteral("/app") + backend);
        // Kept for TearDown, as the environment belongs to the whole test process and would carry
        // over into later tests.
        m_oldUpdateUrl = qgetenv("DORVIK_UPDATE_URL");
        qputenv("DORVIK_UPDATE_URL", server.url().toString().toLatin1());
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        qputenv("DORVIK_UPDATE_URL", m_oldUpdateUrl);
    }
    // The installed program; its update check runs on the test's clock.
    bool startPackaged()
    {
        // Works on a copy of the fixture's paths. Marking it packaged turns the update check on;
        // HelpUpdateStartsTheUpdaterAndKeepsRunning leaves that out and no server is asked.
        AppPaths p = paths();
        p.packaged = true;
        p.bundle_dir = install + QStringLiteral("/app");
        app = std::make_unique<DorvikApplication>(p);
        // Has to be set before start, which already runs the check; otherwise the deadline would
        // not follow the test's clock.
        app->setUpdateDeadlineTimer(clock.deadlineTimer());
        return app->start();
    }
    // Creates an empty file, or empties an existing one. The folder must exist. A failed assertion
    // leaves only this helper: the test is marked failed but runs on.
    void touch(const QString& path) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QString install;
    SteppingClock clock;
    LoopbackHttpServer server;
    RecordingDesktop desktop;

private:
    QByteArray m_oldUpdateUrl;
};

TEST_F(UpdateFlowTest, PendingUpdateHandsOverBeforeAnyWindowWithoutAskingTheServer)
{
    touch(install + QStringLiteral("/UpdateBundle.zip"));
    // This version would raise a question if the server were asked, so a check made too early
    // would not go unnoticed.
    server.body = "V9.9.9";
    EXPECT_FALSE(startPackaged());
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_EQ(app->root(), nullptr);
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].program,
              install + QStringLiteral("/") +
                  platform::programFileName(QStringLiteral("UpdateFinisher")));
    EXPECT_TRUE(desktop.started[0].arguments.isEmpty());
    EXPECT_TRUE(server.requestedPaths.isEmpty());
    // Without a settings file, the hand-over came before the start-up had written anything there.
    EXPECT_FALSE(QFileInfo::exists(paths().settingsFile()));
}

TEST_F(UpdateFlowTest, FinisherThatCannotStartSkipsTheCheckSilently)
{
    touch(install + QStringLiteral("/UpdateBundle.zip"));
    // The bundle is still waiting, but its finisher fails to start. The program then opens as
    // usual, without a message and without asking the server for a newer version.
    desktop.startSucceeds = false;
    EXPECT_TRUE(startPackaged());
    EXPECT_TRUE(server.requestedPaths.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(UpdateFlowTest, OnlyADifferentLastVersionAsks)
{
    // The running version is V1.2.0, and the script's last version is compared with it. The first
    // script ends in V1.2.0 and stays quiet despite the V2.0.0 above; V1.1.9 is older and still
    // asks, because any difference counts. The last one shows that other characters may stand
    // between the digits.
    struct Case
    {
        QByteArray script;
        bool asks;
    } cases[] = {
        {"V2.0.0\nV1.3.0\nV1.2.0\n", false},
        {"V1.2.0\nV1.3.0\n", true},
        {"V1.1.9", true},
        {"V1-3x0", true},
    };
    for (const Case& c : cases) {
        server.body = c.script;
        // The recorder lives through all rounds, so the count below needs an empty list each time.
        dialogs.questions.clear();
        EXPECT_TRUE(startPackaged()) << c.script.toStdString(); // the answer is No
        ASSERT_EQ(dialogs.questions.size(), c.asks ? 1 : 0) << c.script.toStdString();
        if (c.asks) {
            EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("update available"));
            EXPECT_EQ(dialogs.questions[0].text,
                      QStringLiteral("There is a update available. do you want to update?"));
        }
        closeApp();
    }
    // value(0) gives an empty string if nothing was requested, so the check fails instead of
    // crashing.
    EXPECT_EQ(server.requestedPaths.value(0), QStringLiteral("/Dorvik/updatescript.ini"));
}

TEST_F(UpdateFlowTest, ServerTroubleIsSilentAndBounded)
{
    // The bodies with V9.9.9 would ask for an update if the trouble were overlooked. In the
    // second, \xc3 opens a two-byte character that \x28 cannot complete. The last is six bytes
    // over the limit, with the version at the very end.
    struct Case
    {
        const char* what;
        int status;
        QByteArray body;
        bool silent;
    } cases[] = {
        {"HTTP error", 404, "V9.9.9", false},
        {"not UTF-8", 200, "V9.9.9 \xc3\x28", false},
        {"no version", 200, "nothing to see", false},
        {"no answer", 200, "", true},
        // Read whole, this one would ask for an update; the deadline never comes here.
        {"larger than an update script", 200, QByteArray(MaxUpdateScriptBytes, ' ') + "V9.9.9",
         false},
    };
    for (const Case& c : cases) {
        server.status = c.status;
        server.body = c.body;
        server.silent = c.silent;
        // Cleared so that an earlier round's expiry cannot pass for this one's.
        clock.expiredAt.reset();
        // From the request on: a slow start-up must not spend the deadline's seconds early.
        server.onRequest = [this, silent = c.silent] {
            // Time moves only in the silent case. The other replies must be turned down for their
            // content, as no deadline can end them.
            if (silent)
                clock.run();
        };
        EXPECT_TRUE(startPackaged()) << c.what;
        clock.stop();
        if (c.silent) {
            EXPECT_EQ(clock.expiredAt, DorvikApplication::UpdateCheckLimit) << c.what;
        }
        EXPECT_TRUE(dialogs.questions.isEmpty()) << c.what;
        EXPECT_TRUE(dialogs.messages.isEmpty()) << c.what;
        closeApp();
    }

    // Nothing is expected to listen on this port, so the connection itself fails and the test
    // server is left out. TearDown puts the variable back.
    qputenv("DORVIK_UPDATE_URL", "http://127.0.0.1:1");
    EXPECT_TRUE(startPackaged()) << "unreachable";
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(UpdateFlowTest, AServerThatTricklesIsGivenUpOnFiveSecondsAfterTheRequest)
{
    // Read whole, this script would ask for an update.
    server.body = QByteArray(30, ' ') + "V9.9.9";
    server.trickle = true;
    server.onRequest = [this] {
        clock.run();
    };
    // Each step of the clock brings one more byte, so the connection is never idle for long. The
    // limit still counts from the request: five bytes arrive and the rest is given up.
    clock.onSecond = [this] {
        server.sendNextByte();
    };
    EXPECT_TRUE(startPackaged());
    EXPECT_EQ(clock.expiredAt, DorvikApplication::UpdateCheckLimit);
    EXPECT_EQ(server.bytesSent, 5);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_NE(app->root(), nullptr);
}

TEST_F(UpdateFlowTest, YesWithoutUpdaterWarnsOpensTheHomePageAndEnds)
{
    server.body = "V1.3.0";
    // Queued before the start, because the question comes up while start is running.
    dialogs.answers.push_back(true);
    EXPECT_FALSE(startPackaged());
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_EQ(app->root(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("updater not found"));
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Updater not found please download and install update manually"));
    ASSERT_EQ(desktop.urls.size(), 1);
    // The home page is the root of the update server's own address.
    EXPECT_EQ(desktop.urls[0], server.url().resolved(QUrl(QStringLiteral("/"))));
}

TEST_F(UpdateFlowTest, YesWithUpdaterStartsItAndEnds)
{
    server.body = "V1.3.0";
    // The install folder itself has no updater here, so this covers the search going on to
    // bundle_dir.
    touch(install + QStringLiteral("/app/") +
          platform::programFileName(QStringLiteral("Update"))); // only in bundle_dir
    dialogs.answers.push_back(true);
    EXPECT_FALSE(startPackaged());
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].program, install + QStringLiteral("/app/") +
                                              platform::programFileName(QStringLiteral("Update")));
}

TEST_F(UpdateFlowTest, HelpUpdateStartsTheUpdaterAndKeepsRunning)
{
    writeSettingsFile(R"({"LocalProjectPath": "/p"})");
    AppPaths developmentRun = paths(); // asks no server
    developmentRun.bundle_dir = install + QStringLiteral("/app");
    ASSERT_TRUE(startApp(developmentRun));
    EXPECT_TRUE(server.requestedPaths.isEmpty());
    const QString updater =
        install + QStringLiteral("/") + platform::programFileName(QStringLiteral("Update"));
    // Created after the start, so the updater must be looked up when the menu item is used, not
    // remembered from start-up.
    touch(updater);
    root()->updateAction->trigger();
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].program, updater);
    EXPECT_NE(app->root(), nullptr);

    // The same running program tries again and fails: it reports the reason and its window stays
    // open.
    desktop.startSucceeds = false;
    root()->updateAction->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Update"));
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("The updater could not be started: No such file or directory"));
    EXPECT_NE(app->root(), nullptr);

    root()->whatIsNewAction->trigger();
    // The first address opened at all, so neither use of the update item went to the browser.
    EXPECT_EQ(desktop.urls.value(0).path(), QStringLiteral("/Dorvik/whatisnew.html"));
}

TEST_F(UpdateFlowTest, SecondCopyIsRefusedBeforeAnyWindowAndShowsTheRunningOne)
{
    // A real process holding this user's lock, as a running copy does.
    QProcess other;
    other.start(QStringLiteral(DORVIK_INSTANCE_HOLDER), {paths().DataPath});
    // The holder prints a line once it has the lock. Starting the second copy before that would be
    // a race over which one comes first.
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_EQ(other.readLine().trimmed(), QByteArray("claimed"));

    app = std::make_unique<DorvikApplication>(paths());
    EXPECT_FALSE(app->start());
    EXPECT_EQ(app->root(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Program already running"));
    // No window exists yet that the message could belong to.
    EXPECT_EQ(dialogs.messages[0].parent, nullptr);
    // Looks at the buffer first: the line may already have arrived, and waitForReadyRead waits for
    // new data only, so it could time out.
    ASSERT_TRUE(other.canReadLine() || other.waitForReadyRead(10000));
    EXPECT_EQ(other.readLine().trimmed(), QByteArray("activated"));
    EXPECT_EQ(other.state(), QProcess::Running); // the first copy is not affected
    // The end of its input tells the holder to finish, which frees the lock for the start below.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));

    app = std::make_unique<DorvikApplication>(paths());
    EXPECT_TRUE(app->start());
}

TEST_F(UpdateFlowTest, AboutWindowSitsAtTheCentre)
{
    writeSettingsFile(R"({"LocalProjectPath": "/p"})");
    ASSERT_TRUE(startApp());
    root()->aboutAction->trigger();
    auto* about = root()->findChild<AboutWindow*>();
    ASSERT_NE(about, nullptr);
    EXPECT_GE(about->width(), 220);
    EXPECT_GE(about->height(), 100);
    // Whole-number halves, as in the code under test: a main window at x = 100, 800 wide, puts an
    // About window of 220 at 100 + 400 - 110 = 390.
    EXPECT_EQ(about->pos(), QPoint(root()->x() + root()->width() / 2 - about->width() / 2,
                                   root()->y() + root()->height() / 2 - about->height() / 2));
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("aboutTitle"))->text(),
              QStringLiteral("Dorvik V1.2.0"));
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
}

} // namespace
