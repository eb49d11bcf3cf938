/*
 * Starts and closes the whole application through AppFixture and checks what is left in the
 * windows, on disk, in the messages and among the jobs. A test first prepares the settings file,
 * the machines or the paths, calls startApp, works through root(), app and jobRunner(), and often
 * calls closeApp before it reads the files back. Messages and questions collect in dialogs, which
 * also holds the answers to give, so tests that start more than once clear or replace them. Jobs
 * run on worker threads with references to a test's local variables, so they must have ended
 * before those variables go.
 */
#include "AppFixture.h"
#include "JobsInTests.h"
#include "TestSystem.h"
#include "ui/SelectedRows.h"
#include "ui/WindowPlacement.h"

#include "app/JobListWindow.h"
#include "app/JobsStatus.h"
#include "app/MainWindow.h"
#include "app/SettingsWindow.h"
#include "platform/OwnFolders.h"
#include "register/EditMachineWindow.h"
#include "tia/TiaBackend.h"

#include <SQLiteCpp/Database.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The ordered type keeps the keys as they stand in the file, which lets a test ask which one comes
// last. Text that is not JSON throws, and GoogleTest reports that as a failure.
Json parse(const QByteArray& bytes)
{
    return Json::parse(bytes.toStdString());
}

using StartupTest = AppFixture;

// Runs a function when a widget is hidden, on the thread that hides it.
class HideWatch final : public QObject
{
public:
    HideWatch(QWidget* widget, std::function<void()> onHide) : m_onHide(std::move(onHide))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_onHide();
        return false;
    }

private:
    std::function<void()> m_onHide;
};

TEST_F(StartupTest, FirstStartOnACleanMachine)
{
    ASSERT_TRUE(startApp());
    const AppPaths p = app->paths();
    EXPECT_TRUE(QFileInfo(p.SettingPath).isDir());
    EXPECT_TRUE(QFileInfo(p.TempDir).isDir());
    {
        // SQLiteCpp opens read-only by default, so a missing store fails here instead of being
        // created. Preparing the statement is enough to prove that the table and the column exist,
        // and the block closes the connection before the test goes on.
        SQLite::Database db(p.storeFile().toStdString());
        EXPECT_NO_THROW(SQLite::Statement(db, "SELECT SlaveNumber FROM tbMachines"));
    }
    EXPECT_EQ(root()->windowTitle(), QStringLiteral("Dorvik V1.2.0"));
    EXPECT_EQ(root()->size(), QSize(1050, 400));
    EXPECT_EQ(root()->pos(), QPoint(10, 10));
    EXPECT_EQ(root()->minimumSize(), QSize(600, 400));
    EXPECT_EQ(root()->machines()->rowCount(), 0);
    for (QToolButton* button : root()->toolbar()->buttons())
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();

    // The settings window opens from a timer, not during the start, so it must be absent now and
    // appear only while qWaitFor runs the event loop. The order of these two checks matters.
    EXPECT_EQ(root()->findChild<SettingsWindow*>(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return root()->findChild<SettingsWindow*>() != nullptr; }));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    closeApp();
    const Json written = parse(settingsFile());
    // No settings file existed, so closing writes the sizes and position the window was given at
    // first start.
    EXPECT_EQ(written["Width"], 1050);
    EXPECT_EQ(written["Height"], 400);
    EXPECT_EQ(written["rootx"], 10);
    EXPECT_EQ(written["rooty"], 10);
    EXPECT_EQ(written["LocalProjectPath"], "");
    EXPECT_FALSE(QFileInfo::exists(p.TempDir));
}

TEST_F(StartupTest, TheStoreIsListedFromTheFirstStartOnWithOrWithoutASettingsFile)
{
    // Added in the reverse of the order expected below, so the list shows A100 first because of
    // sorting and not because of insertion.
    addMachine("B200", "Washer", "4", "Washing");
    // An empty address stays an empty cell, and an empty group gives no tag at all rather than one
    // empty tag.
    addMachine("A100", "Conveyor", "", "");
    ASSERT_TRUE(startApp());
    EXPECT_EQ(root()->machines()->rowCount(), 2);
    closeApp();

    // The first close has written a settings file, so this second start covers the case with a
    // file and the one above the case without.
    ASSERT_TRUE(startApp());
    MachineListModel* list = root()->machines();
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->cell(0, 0), QStringLiteral("A100"));
    EXPECT_EQ(list->cell(0, MachineListModel::IpAdres), QString());
    EXPECT_TRUE(list->tags(0).isEmpty());
    EXPECT_EQ(list->tags(1), QStringList{QStringLiteral("Washing")});
    EXPECT_EQ(list->cell(1, MachineListModel::IpAdres), QStringLiteral("4"));
}

// The counterpart of the first start, where no folder is set and the window does open. Absence
// only counts once the delay has passed, so the test waits for a timer of that same length.
TEST_F(StartupTest, ASetProjectFolderOpensNoSettingsWindow)
{
    writeSettingsFile(R"({"LocalProjectPath": "/plant"})");
    ASSERT_TRUE(startApp());
    // Timers of one length fire in the order they were started: once this one has, the
    // settings window would have opened.
    bool markerFired = false;
    QTimer::singleShot(DorvikApplication::SettingsWindowDelayMs, [&] { markerFired = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return markerFired; }));
    EXPECT_EQ(root()->findChild<SettingsWindow*>(), nullptr);
}

const QByteArray StoredSettings =
    R"({"Drawing_nr_width": 90, "Machine_Name_width": 260, "Ip_adres_width": 0, "CPU_width": 60, )"
    R"("HMI_width": 61, "IO_width": 62, "Drawing_nr_stretch": 0, "Machine_Name_stretch": 0, )"
    R"("Ip_adres_stretch": 0, "CPU_stretch": 0, "HMI_stretch": 0, "IO_stretch": 0, "Width": 700, )"
    R"("Height": 450, "rootx": 100, "rooty": 50, "Online": 1, "Project": "", )"
    R"("LocalProjectPath": "/srv/Projecten \u00e9\u00c5 \\share", "ShowProjects": 1, )"
    R"("ProjectState": "", "ProjectId": 0, "zExtra": [1, {"a": null}], "Alpha": "\u2603"})";

TEST_F(StartupTest, ExitAndCloseButtonLeaveTheSameExactSettingsFile)
{
    // The file is written afresh in each round, so the second way of closing is not checked
    // against the output of the first.
    for (const bool viaMenu : {true, false}) {
        writeSettingsFile(StoredSettings);
        ASSERT_TRUE(startApp());
        QSignalSpy quit(app.get(), &DorvikApplication::quitRequested);
        if (viaMenu)
            root()->exitAction->trigger();
        else
            root()->close();
        // Both ways must ask for the end of the event loop exactly once. The spy is attached after
        // the start and before the action, so it counts this request alone.
        EXPECT_EQ(quit.count(), 1);
        EXPECT_TRUE(root()->isVisible()); // only the loop ends; on_closing closes
        closeApp();
        EXPECT_EQ(settingsFile(), StoredSettings) << (viaMenu ? "Exit" : "close button");
    }
}

TEST_F(StartupTest, SavedPositionOffEveryMonitorFallsBackTo10)
{
    // Only x lies off the screens, yet both coordinates are replaced: y becomes 10 and not 5. The
    // saved size does not depend on the position and is kept.
    writeSettingsFile(R"({"rootx": -30000, "rooty": 5, "Width": 640, "Height": 420})");
    ASSERT_TRUE(startApp());
    EXPECT_EQ(root()->pos(), QPoint(10, 10));
    EXPECT_EQ(root()->size(), QSize(640, 420));
}

// A size written by hand or saved on a larger screen opens inside the screen, title bar and
// all.
// Also run at 150% and at 200% on a 1024 x 768 screen: the window, its frame and its status
// bar stay on the screen, whether its size is the first-run one or a saved one too large.
TEST_F(StartupTest, TheWindowOpensInsideTheScreen)
{
    // An empty object leaves the first-run size in force. The other case uses the largest 32-bit
    // signed number, to which not even a frame's width can be added without overflow.
    for (const char* settings :
         {"{}", R"({"rootx": 10, "rooty": 10, "Width": 2147483647, "Height": 2147483647})"}) {
        SCOPED_TRACE(settings);
        writeSettingsFile(settings);
        ASSERT_TRUE(startApp());
        const QRect available = root()->screen()->availableGeometry();
        // The corner is the frame's; the frame adds its borders and title bar to the size.
        const QRect framed(root()->pos(), root()->size().grownBy(ui::FrameAllowance));
        EXPECT_TRUE(available.contains(framed))
            << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height()
            << " on " << available.width() << "x" << available.height() << ", least "
            << root()->minimumSizeHint().height();
        // The status bar sits at the bottom, so it is the part lost first when the contents need
        // more height than the window has. Its rectangle is mapped to the window's coordinates
        // before the comparison.
        const QWidget* status = root()->statusBar();
        EXPECT_TRUE(
            root()->rect().contains(QRect(status->mapTo(root(), QPoint()), status->size())));
        // Keeps the checks above from being met by a window shrunk to almost nothing: on a screen
        // 1024 wide it must be wider than 512.
        EXPECT_GT(root()->width(), available.width() / 2);
        closeApp();
    }
}

TEST_F(StartupTest, BadSettingsFileIsKeptAndReportedOnce)
{
    addMachine("A1", "Machine", "3", "Cold");
    // The first text lacks its closing brace, so it is no JSON at all. The second is well formed,
    // but nested so deeply that a reader calling itself once per level could run out of stack.
    // Both must be treated alike.
    struct Case
    {
        const char* what;
        QByteArray contents;
    } cases[] = {
        {"cut short", R"({"Width": 800, "Height": "tall", "mine": 1)"},
        {"nested 100,000 deep under an unknown key",
         R"({"Width": 800, "mine": )" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"},
    };
    for (const Case& c : cases) {
        // Removes the copy kept in the previous round; otherwise the check below could find that
        // one and pass without a new copy being made.
        QFile::remove(paths().settingsFile() + QStringLiteral(".bad"));
        dialogs.messages.clear();
        writeSettingsFile(c.contents);
        ASSERT_TRUE(startApp()) << c.what;
        ASSERT_EQ(dialogs.messages.size(), 1) << c.what;
        EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Warning) << c.what;
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Settings.bad"))) << c.what;
        EXPECT_EQ(root()->machines()->rowCount(), 1) << c.what;
        // Width is readable as 800 in both texts, but nothing is taken from a file that is
        // rejected as a whole, so the first-run size applies.
        EXPECT_EQ(root()->size(), QSize(1050, 400)) << c.what;
        closeApp();

        QFile kept(paths().settingsFile() + QStringLiteral(".bad"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.what;
        // Compares inside EXPECT_TRUE because EXPECT_EQ would print both sides on failure, here
        // more than 200,000 bytes each.
        EXPECT_TRUE(kept.readAll() == c.contents) << c.what;
        const Json written = parse(settingsFile());
        EXPECT_EQ(written["Width"], 1050) << c.what;
        EXPECT_FALSE(written.contains("mine")) << c.what;
    }
}

TEST_F(StartupTest, WrongTypeKeepsTheOtherSettings)
{
    // Valid JSON with one value of the wrong type. Unlike a file that cannot be parsed, it loses
    // only that value: Height falls back to 400 while Width stays 700 and the unknown key
    // survives.
    writeSettingsFile(R"({"Width": 700, "Height": "tall", "LocalProjectPath": "/p", "mine": 1})");
    ASSERT_TRUE(startApp());
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(root()->size(), QSize(700, 400));
    closeApp();
    const Json written = parse(settingsFile());
    EXPECT_EQ(written["LocalProjectPath"], "/p");
    EXPECT_EQ(written["Height"], 400);
    EXPECT_EQ(written.back(), 1); // the unknown key is kept, last
}

TEST_F(StartupTest, StartStopsWithAReportWhenSomethingEssentialIsMissing)
{
    QTemporaryDir empty;
    // Each case alters a copy of the paths and names the word that the message must contain, so
    // the user learns what is missing.
    struct Case
    {
        const char* what;
        std::function<void(AppPaths&)> breakIt;
        const char* named;
    } cases[] = {
        {"theme", [&](AppPaths& p) { p.path_to_theme = empty.path(); }, "light.qss"},
        {"icon", [&](AppPaths& p) { p.path_to_img = empty.path(); }, "pdf.png"},
        {"store",
         [&](AppPaths& p) {
             // This case has to stay last. It replaces the store on disk by a folder, while the
             // two before it only change their copy of the paths; a case after it would fail over
             // the store as well.
             QFile::remove(p.storeFile());
             QDir().mkpath(p.storeFile()); // a folder where the file should be
         },
         "Dorvik.db"},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        AppPaths broken = paths();
        c.breakIt(broken);
        EXPECT_FALSE(startApp(broken)) << c.what;
        // A failed start leaves the application object in place but without a main window, so
        // callers have to test root() before using it.
        EXPECT_EQ(app->root(), nullptr) << c.what;
        ASSERT_EQ(dialogs.messages.size(), 1) << c.what;
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Dorvik V1.2.0"));
        EXPECT_TRUE(dialogs.messages[0].text.contains(QLatin1String(c.named)))
            << dialogs.messages[0].text.toStdString();
    }
}

TEST_F(StartupTest, MissingTiaBackendStopsStartUp)
{
    // The backend belongs to the process and not to one application object. Once a test has loaded
    // it, an empty bundle folder no longer makes it missing.
    if (tia::backend())
        GTEST_SKIP() << "the backend was loaded by an earlier test in this process";
    QTemporaryDir bundle;
    AppPaths broken = paths();
    // Only the bundle folder is exchanged, so nothing but the backend can be what stops the start.
    broken.bundle_dir = bundle.path();
    EXPECT_FALSE(startApp(broken));
    EXPECT_EQ(app->root(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(paths().storeFile())); // nothing of our own ran
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Dorvik V1.2.0"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("siemens_tia_scripting")))
        << dialogs.messages[0].text.toStdString();
}

// Closing cancels the running jobs and gives them a moment to return: one that returns is
// let finish before TempDir goes; one stuck in a call that cannot be interrupted is left
// behind, and the process is told so, to end without waiting for its thread.
TEST_F(StartupTest, ClosingCancelsJobsAndLeavesBehindOnlyThoseThatDoNotReturn)
{
    for (const bool returnsWhenCancelled : {true, false}) {
        writeSettingsFile(R"({"LocalProjectPath": "/p"})");
        ASSERT_TRUE(startApp());
        // Copied on the test's thread, because the job needs the path while the application is
        // closing.
        const QString tempDir = app->paths().TempDir;
        QSemaphore stuck;
        // Written by the worker and read by the test while the worker may still be running, hence
        // atomic.
        std::atomic<bool> sawCancel = false;
        std::atomic<bool> wroteIntoTempDir = false;
        jobRunner().start({QStringLiteral("Retrieve 1001"),
                           QStringLiteral("retrieve:1001"),
                           [&](JobContext& context) {
                               // Cancellation comes from closeApp, so the job is certain to be
                               // running when the close begins.
                               while (!context.isCancelled())
                                   QThread::yieldCurrentThread();
                               sawCancel = true;
                               // Stands for a call that cannot be interrupted: it waits on the
                               // semaphore and no longer looks at isCancelled.
                               if (!returnsWhenCancelled)
                                   stuck.acquire();
                               // Opening a file here only works while TempDir exists, so success
                               // proves that the close let the job finish before it removed the
                               // folder.
                               QFile file(tempDir + QStringLiteral("/retrieving"));
                               wroteIntoTempDir = file.open(QIODevice::WriteOnly);
                           },
                           {}});
        closeApp();
        EXPECT_TRUE(sawCancel);
        EXPECT_EQ(app->jobsLeftBehind(), !returnsWhenCancelled);
        EXPECT_EQ(wroteIntoTempDir.load(), returnsWhenCancelled);
        EXPECT_FALSE(QFileInfo::exists(tempDir));
        EXPECT_FALSE(settingsFile().isEmpty());
        // Comes after the checks, since the stuck job must still be stuck when they are made. In
        // the round where the job returned by itself nobody waits, and the extra permit changes
        // nothing.
        stuck.release();
        // The job refers to the semaphore, the flags and the path of this round, so its thread
        // must be done before they are destroyed.
        jobRunner().waitForThreads();
        waitForJobs(jobRunner());
        app.reset();
    }
}

// Closing while jobs run asks; "wait" keeps the window until the last job ends, "cancel"
// closes at once.
TEST_F(StartupTest, ClosingWhileJobsRunAsksWhetherToCancelThemOrWait)
{
    for (const bool cancel : {false, true}) {
        ASSERT_TRUE(startApp());
        QSemaphore release;
        // Ends when cancelled or when it obtains a permit. It waits at most 10 ms at a time, so a
        // cancel is noticed soon without a busy loop.
        const auto job = [&](JobContext& context) {
            while (!context.isCancelled() && !release.tryAcquire(1, 10)) {
            }
        };
        jobRunner().start(
            {QStringLiteral("Archive 1001"), QStringLiteral("archive:1001"), job, {}});
        jobRunner().start(
            {QStringLiteral("Archive 1002"), QStringLiteral("archive:1002"), job, {}});
        QSignalSpy quit(app.get(), &DorvikApplication::quitRequested);
        // The answer true stands for cancelling the jobs and false for waiting, so the loop
        // variable serves as the answer itself.
        dialogs.answers = {cancel};
        root()->close();
        ASSERT_EQ(dialogs.questions.size(), 1);
        EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("Jobs running"));
        EXPECT_TRUE(dialogs.questions[0].text.startsWith(
            QStringLiteral("2 jobs are running: cancel them and close, or wait?")));
        EXPECT_EQ(dialogs.questions[0].defaultAnswer, ui::DefaultAnswer::No);
        // After a cancel the jobs no longer count as running and the quit is requested before
        // close() returns, even if a worker is still in its last short wait.
        if (cancel) {
            EXPECT_EQ(quit.count(), 1);
            EXPECT_EQ(jobRunner().runningCount(), 0);
        } else {
            // While waiting, nothing has happened yet: both jobs run on and no quit was requested.
            // It comes once both have taken their permit and the last one has ended.
            EXPECT_EQ(quit.count(), 0);
            EXPECT_EQ(jobRunner().runningCount(), 2);
            release.release(2);
            waitForJobs(jobRunner());
            EXPECT_EQ(quit.count(), 1);
        }
        closeApp();
        dialogs.questions.clear();
        app.reset();
    }
}

// The watch never ends by itself: closing switches it off instead of waiting for it, alone or
// beside jobs that do end.
TEST_F(StartupTest, ClosingSwitchesTheWatchOffRatherThanWaitingForIt)
{
    for (const bool withJob : {false, true}) {
        ASSERT_TRUE(startApp());
        auto* watch = root()->findChild<QAction*>(QStringLiteral("watchAction"));
        ASSERT_TRUE(watch);
        watch->setChecked(true);
        // Endless jobs are counted apart from those that end. The watch belongs to the first kind,
        // though switching it on also starts reads of the second.
        ASSERT_TRUE(jobRunner().endlessRunning());
        // The watch's first reads end by themselves.
        ASSERT_TRUE(QTest::qWaitFor([] { return jobRunner().endingCount() == 0; }));
        QSemaphore release;
        if (withJob)
            jobRunner().start({QStringLiteral("Archive 1001"),
                               QStringLiteral("archive:1001"),
                               [&](JobContext& context) {
                                   while (!context.isCancelled() && !release.tryAcquire(1, 10)) {
                                   }
                               },
                               {}});
        QSignalSpy quit(app.get(), &DorvikApplication::quitRequested);
        dialogs.answers = {false};
        root()->close();
        // The watch is off as soon as close() returns, in both rounds, even though the window
        // still waits for a job in one of them.
        EXPECT_FALSE(watch->isChecked()) << withJob;
        if (withJob) {
            ASSERT_EQ(dialogs.questions.size(), 1);
            // The text speaks of 1 job, so the watch is not counted; it is only mentioned in the
            // closing sentence.
            EXPECT_TRUE(dialogs.questions[0].text.startsWith(
                QStringLiteral("1 job is running: cancel them and close, or wait?")));
            EXPECT_TRUE(dialogs.questions[0].text.endsWith(
                QStringLiteral("The watch of the plant is switched off either way.")));
            EXPECT_EQ(quit.count(), 0);
            release.release();
            waitForJobs(jobRunner());
        } else {
            EXPECT_TRUE(dialogs.questions.isEmpty());
        }
        // Reached at different moments: the watch alone lets the quit through at once, and with a
        // job it comes after the job has ended.
        EXPECT_EQ(quit.count(), 1) << withJob;
        closeApp();
        dialogs.questions.clear();
        app.reset();
    }
}

TEST_F(StartupTest, TempDirIsNeverALinkOrAnotherUsersFolder)
{
    if (!testsystem::hasOwnersAndModes())
        GTEST_SKIP() << "the runtime folder and folder owners are POSIX matters; here TempDir "
                        "is the temp folder's TiaOpenness";
    // Giving a folder to another user is reserved to root on POSIX systems, and without such a
    // folder the cases below could not be set up.
    if (!testsystem::runsAsRoot())
        GTEST_SKIP() << "making a folder of another user needs root";
    // The name TempDir had (in the temp folder) and the one it has (in the runtime folder).
    const QString oldName = home.filePath(QStringLiteral("tmp/TiaOpenness"));
    const QString runtime = home.filePath(QStringLiteral("run"));
    const QString newName = runtime + QStringLiteral("/TiaOpenness");
    ASSERT_TRUE(QDir().mkpath(runtime));
    // XDG_RUNTIME_DIR is meant to be open to its owner alone, so the folder that plays its part
    // gets the same mode.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The target of the links. If a clean-up followed a link instead of removing it, the file
    // inside would vanish, and that is what the test looks for.
    const QString precious = home.filePath(QStringLiteral("precious"));
    ASSERT_TRUE(QDir().mkpath(precious));
    ASSERT_TRUE(QFile(precious + QStringLiteral("/keep")).open(QIODevice::WriteOnly));
    // Takes only TempDir from an environment that names the runtime folder. The other paths stay
    // the fixture's, so the test remains in its own home folder.
    const auto withRuntimeFolder = [&] {
        AppPaths p = paths();
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        p.TempDir = AppPaths::resolve(QStringLiteral(DORVIK_BUNDLE_DIR), environment).TempDir;
        return p;
    };

    // In each case both plain names are taken, one by a link and the other by a folder of another
    // user. The second case swaps the two, so neither name is checked for one kind of obstacle
    // only.
    struct Case
    {
        const char* what;
        QString linkAt;
        QString foreignAt;
    } cases[] = {
        {"link at the new name, foreign folder at the old", newName, oldName},
        {"link at the old name, foreign folder at the new", oldName, newName},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QFile::link(precious, c.linkAt)) << c.what;
        ASSERT_TRUE(QDir().mkpath(c.foreignAt)) << c.what;
        ASSERT_TRUE(testsystem::giveToNobody(c.foreignAt));

        ASSERT_TRUE(startApp(withRuntimeFolder())) << c.what;
        const QString tempDir = app->paths().TempDir;
        // With both names taken, the application makes a folder of its own in the temp folder: the
        // per-user name, a dash and an ending that the test does not fix.
        EXPECT_TRUE(tempDir.startsWith(
            home.filePath(QStringLiteral("tmp/") +
                          platform::perUserTempName(QStringLiteral("TiaOpenness")) + u'-')))
            << c.what << ": " << tempDir.toStdString();
        EXPECT_TRUE(QFileInfo(tempDir).isDir() && !QFileInfo(tempDir).isSymLink()) << c.what;
        // A link that a retrieval left inside is removed at close, its target kept.
        QFile::link(precious, tempDir + QStringLiteral("/left"));
        closeApp();

        EXPECT_FALSE(QFileInfo::exists(tempDir)) << c.what;
        EXPECT_TRUE(QFileInfo(c.linkAt).isSymLink()) << c.what;
        EXPECT_TRUE(QFileInfo::exists(precious + QStringLiteral("/keep"))) << c.what;
        // Still there and still owned by the user it was given to, so the application neither took
        // the folder over nor removed it.
        EXPECT_EQ(QFileInfo(c.foreignAt).ownerId(), 65534u) << c.what;
        // Clears both names, since the next case needs them with the roles exchanged.
        // QFile::remove deletes the link itself and leaves its target alone.
        QFile::remove(c.linkAt);
        QDir(c.foreignAt).removeRecursively();
    }

    // Nothing in the way: the runtime folder's TiaOpenness, removed at close.
    ASSERT_TRUE(startApp(withRuntimeFolder()));
    EXPECT_EQ(app->paths().TempDir, newName);
    closeApp();
    EXPECT_FALSE(QFileInfo::exists(newName));
}

TEST_F(StartupTest, ClosingHidesEveryWindowBeforeItWaitsForJobs)
{
    writeSettingsFile(R"({"LocalProjectPath": "/p"})");
    ASSERT_TRUE(startApp());
    // Opens three more windows beside the main one, which makes the four that are required below.
    root()->addMachineAction->trigger();
    root()->settingsAction->trigger();
    root()->aboutAction->trigger();
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            windows.append(window);
    }
    // Guards the meaning of the test: with fewer windows the later check would be met too easily,
    // and with an empty list at once.
    ASSERT_GE(windows.size(), 4);
    // The worker runs until it sees every window hidden (or gives up), so the close can only
    // have hidden them while it waited.
    std::atomic<bool> allHidden = false;
    jobRunner().start({QStringLiteral("Archive 1001"),
                       QStringLiteral("archive:1001"),
                       [&](JobContext&) {
                           // The job does not look at its context, so a cancel does not end it.
                           // The deadline keeps a close that never hides its windows from hanging
                           // the test: the loop gives up after 20 seconds and allHidden stays
                           // false.
                           QDeadlineTimer deadline(20000);
                           while (!allHidden && !deadline.hasExpired()) {
                               allHidden =
                                   std::none_of(windows.begin(), windows.end(),
                                                [](const QWidget* w) { return w->isVisible(); });
                               QThread::yieldCurrentThread();
                           }
                       },
                       {}});
    closeApp();
    EXPECT_TRUE(allHidden);
}

TEST_F(StartupTest, SaveSettingsWritesBothFilesAtOnceAndRefusesAPassword)
{
    ASSERT_TRUE(startApp());
    // Opens the window directly instead of waiting for the timer that does so at a first start.
    app->show_settings_window();
    auto* window = root()->findChild<SettingsWindow*>();
    ASSERT_NE(window, nullptr);
    window->entry()->setText(QStringLiteral("/plant"));
    window->serverButton()->setChecked(true);
    // The folder is acceptable and only the connection text is not, so the checks below show that
    // one refused field holds back both files.
    window->connectionEntry()->setText(QStringLiteral("host=plant-db password=secret"));
    auto* save = window->findChild<QPushButton*>(QStringLiteral("saveSettingsButton"));
    save->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("PGPASSFILE")));
    // The window stays open with its entries, and the second attempt changes the connection text
    // alone.
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(QFileInfo::exists(paths().registerFile()));
    EXPECT_FALSE(QFileInfo::exists(paths().settingsFile()));

    window->connectionEntry()->setText(QStringLiteral("host=plant-db"));
    save->click();
    // On disk before any close: a crash or a power cut later loses nothing.
    EXPECT_TRUE(settingsFile().contains("\"LocalProjectPath\": \"/plant\""))
        << settingsFile().toStdString();
    QFile registerFile(paths().registerFile());
    ASSERT_TRUE(registerFile.open(QIODevice::ReadOnly));
    // The register file holds the connection text and a line end, nothing else.
    EXPECT_EQ(registerFile.readAll(), QByteArray("host=plant-db\n"));
}

TEST_F(StartupTest, ClosingWithAChangedEditWindowAsksToSaveIt)
{
    addMachine("10000001", "Egg transfer", "5", "Transfer");
    writeSettingsFile(R"({"LocalProjectPath": "/p"})");
    ASSERT_TRUE(startApp());
    // Selects the whole row, because EditRow is given the machines that are selected in the tree.
    root()->tree()->selectionModel()->select(root()->tree()->model()->index(0, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
    EditMachineWindow* edit =
        EditRow(root(), selectedMachines(root()->tree()), root()->machines(), app->store());
    ASSERT_NE(edit, nullptr);
    // A job still running would make the close ask its own question, and the counts below would no
    // longer speak of the edit window alone.
    waitForJobs(jobRunner());
    QSignalSpy quit(app.get(), &DorvikApplication::quitRequested);

    // Unchanged: nothing to ask.
    root()->close();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(quit.count(), 1);

    edit->nameEntry()->setText(QStringLiteral("Egg transfer 2"));
    // Here true means that the changes are saved.
    dialogs.answers = {true};
    root()->close();
    // The store is read further down, so whatever the save has started must have ended first.
    waitForJobs(jobRunner());
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0].text,
              QStringLiteral("Save the changes to machine 10000001 before closing?"));
    // One request for each of the two closes. A close only asks the event loop to end, so the same
    // window can be closed a second time here.
    EXPECT_EQ(quit.count(), 2);
    EXPECT_EQ(store::textOf(app->store().SelectMachines().value(0).Name),
              QStringLiteral("Egg transfer 2"));
}

TEST_F(StartupTest, UnwritableSettingsFileIsReportedAtClose)
{
    ASSERT_TRUE(startApp());
    QDir(paths().SettingPath).removeRecursively();
    QFile::remove(paths().SettingPath);
    // Opening a folder for writing fails for every user, whereas taking away write permission
    // would not stop root.
    QDir().mkpath(paths().settingsFile()); // a folder where the file should be
    const QString tempDir = app->paths().TempDir;
    closeApp();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Settings")));
    // TempDir goes even though saving the settings failed, so one failure does not cut the rest of
    // the close short.
    EXPECT_FALSE(QFileInfo::exists(tempDir));
}

} // namespace

// Running jobs show in the status bar with their progress and a Cancel that cancels that one;
// the list of jobs goes once the last has ended.
TEST_F(StartupTest, RunningJobsShowInTheStatusBarWithACancelEach)
{
    ASSERT_TRUE(startApp());
    // Counts the jobs that have reported their progress. The test waits for both before it looks
    // at the labels, so a worker that starts late is not mistaken for a missing text.
    QSemaphore reported;
    QSemaphore release;
    const auto job = [&](JobContext& context) {
        context.progress(QStringLiteral("Retrieving in TIA Portal"), 0.25);
        reported.release();
        while (!context.isCancelled() && !release.tryAcquire(1, 10)) {
        }
    };
    jobRunner().start({QStringLiteral("Retrieve 1001"), QStringLiteral("retrieve:1001"), job, {}});
    jobRunner().start({QStringLiteral("Retrieve 1002"), QStringLiteral("retrieve:1002"), job, {}});
    ASSERT_TRUE(reported.tryAcquire(2, 10000));
    const QWidget* jobs = root()->findChild<QWidget*>(QStringLiteral("jobs"));
    ASSERT_NE(jobs, nullptr);
    // Collects the labels anew on each call, so polling also sees labels that were added or
    // replaced in the meantime.
    const auto texts = [&] {
        QStringList found;
        for (const QLabel* label : jobs->findChildren<QLabel*>(QStringLiteral("jobText")))
            found.append(label->text());
        return found;
    };
    const QStringList progressing{QStringLiteral("Retrieve 1001: Retrieving in TIA Portal"),
                                  QStringLiteral("Retrieve 1002: Retrieving in TIA Portal")};
    // Progress is reported on the worker threads, and the labels follow when the event loop runs,
    // so the texts are polled and not read once.
    QTRY_COMPARE_WITH_TIMEOUT(texts(), progressing, 10000);
    EXPECT_FALSE(jobs->isHidden());

    const QList<QToolButton*> cancels =
        jobs->findChildren<QToolButton*>(QStringLiteral("cancelJob"));
    ASSERT_EQ(cancels.size(), 2);
    // The buttons are taken to be in the order of the jobs: the first must cancel Retrieve 1001
    // and leave the other alone.
    cancels[0]->click();
    EXPECT_EQ(jobRunner().runningCount(), 1);
    // The count drops at once, while the text is polled for. The list stands in parentheses
    // because the preprocessor would otherwise split the macro's argument at the comma between the
    // braces.
    QTRY_COMPARE_WITH_TIMEOUT(
        texts(),
        (QStringList{QStringLiteral("Retrieve 1001: cancelling"),
                     QStringLiteral("Retrieve 1002: Retrieving in TIA Portal")}),
        10000);
    // The cancelled job may still be in its last wait and take one.
    release.release(2);
    waitForJobs(jobRunner());
    EXPECT_TRUE(jobs->isHidden());
}

// Six jobs: the status bar shows three and a button for the rest, which opens every job with
// its whole text; a Cancel there cancels that one, Cancel all the rest.
TEST_F(StartupTest, TheJobListShowsEveryJobAndCancelsFromIt)
{
    ASSERT_TRUE(startApp());
    QSemaphore release;
    const auto job = [&](JobContext& context) {
        context.progress(QStringLiteral("Retrieving in TIA Portal, which takes a few minutes"));
        while (!context.isCancelled() && !release.tryAcquire(1, 10)) {
        }
    };
    for (int machine = 1; machine <= 6; ++machine)
        jobRunner().start({QStringLiteral("Retrieve 1000100%1 Egg transfer line").arg(machine),
                           QStringLiteral("retrieve:%1").arg(machine),
                           job,
                           {}});
    const QWidget* jobs = root()->findChild<QWidget*>(QStringLiteral("jobs"));
    ASSERT_NE(jobs, nullptr);
    auto* more = jobs->findChild<QToolButton*>(QStringLiteral("moreJobs"));
    ASSERT_NE(more, nullptr);
    // Six jobs less the three that fit leaves 3.
    EXPECT_EQ(more->text(), QStringLiteral("and 3 more..."));
    more->click();
    auto* list = root()->findChild<JobListWindow*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // Joins the two columns, title and progress, so that one comparison covers a whole row.
    const auto listed = [list] {
        QStringList rows;
        for (int i = 0; i < list->list()->topLevelItemCount(); ++i)
            rows << list->list()->topLevelItem(i)->text(0) + " | " +
                        list->list()->topLevelItem(i)->text(1);
        return rows;
    };
    // value(5) returns an empty string while there are fewer than six rows, so polling cannot run
    // past the end. The sixth row is awaited because it belongs to the job started last.
    QTRY_COMPARE_WITH_TIMEOUT(listed().value(5),
                              QStringLiteral("Retrieve 10001006 Egg transfer line | Retrieving in "
                                             "TIA Portal, which takes a few minutes"),
                              10000);
    EXPECT_EQ(listed().size(), 6);

    const QList<QToolButton*> cancels =
        list->list()->findChildren<QToolButton*>(QStringLiteral("cancelListedJob"));
    ASSERT_EQ(cancels.size(), 6);
    cancels.last()->click();
    // Exactly one job went, and the polled text below shows that it was the one whose button was
    // pressed.
    EXPECT_EQ(jobRunner().runningCount(), 5);
    QTRY_COMPARE_WITH_TIMEOUT(listed().value(5),
                              QStringLiteral("Retrieve 10001006 Egg transfer line | cancelling"),
                              10000);
    list->findChild<QPushButton*>(QStringLiteral("cancelAllJobs"))->click();
    EXPECT_EQ(jobRunner().runningCount(), 0);
    waitForJobs(jobRunner());
    // Cancelled jobs still have a row until they have ended, so the list is checked after the wait
    // and with time for the window to catch up.
    QTRY_COMPARE_WITH_TIMEOUT(listed().size(), 0, 10000);
}

// Not a check: the picture in the README, written where DORVIK_JOBS_SCREENSHOT says.
TEST_F(StartupTest, JobListPicture)
{
    const QString path = qEnvironmentVariable("DORVIK_JOBS_SCREENSHOT");
    // An unset variable and an empty one are treated alike, so an ordinary run writes no picture.
    if (path.isEmpty())
        GTEST_SKIP() << "DORVIK_JOBS_SCREENSHOT names no file";
    ASSERT_TRUE(startApp());
    QSemaphore release;
    // Paired by index with the titles below: both have five entries, which the loop's limit and
    // item 4 further down depend on.
    const QString steps[] = {
        QStringLiteral("Retrieving in TIA Portal"), QStringLiteral("Waiting for your choice"),
        QStringLiteral("Archiving in TIA Portal"), QStringLiteral("Searching the projects"),
        QStringLiteral("Probing the PLC at 172.17.9.11")};
    const QString titles[] = {QStringLiteral("Retrieve 10010001 Egg transfer"),
                              QStringLiteral("Retrieve 10010003 Chick counter"),
                              QStringLiteral("Archive 10010002 Washer"),
                              QStringLiteral("Archive 10010004 Utilities"),
                              QStringLiteral("Tia portal 10010005 Cold egg store")};
    for (int i = 0; i < 5; ++i)
        jobRunner().start({titles[i],
                           titles[i],
                           [&, step = steps[i]](JobContext& context) {
                               // The step is copied into the lambda because the worker may run
                               // after the loop has moved on; the semaphore is shared by
                               // reference. No permit is ever released, so these jobs last until
                               // cancelAll.
                               context.progress(step);
                               while (!context.isCancelled() && !release.tryAcquire(1, 10)) {
                               }
                           },
                           {}});
    root()->findChild<JobsStatus*>()->showJobList();
    auto* list = root()->findChild<JobListWindow*>();
    ASSERT_NE(list, nullptr);
    // Waits for the last row's step before the picture is taken, which needs the event loop to
    // deliver the progress.
    QTRY_COMPARE_WITH_TIMEOUT(list->list()->topLevelItem(4)->text(1), steps[4], 10000);
    list->resize(640, 260);
    // Must come before the cancel, or the rows would show jobs being cancelled. A path that cannot
    // be written makes save return false and fails the test.
    EXPECT_TRUE(list->grab().save(path));
    jobRunner().cancelAll();
    waitForJobs(jobRunner());
}
