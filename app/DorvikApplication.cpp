/*
 * Runs the program from start-up to exit. run() calls start(), which takes the backend, the
 * single-instance claim, the update, the window, the store, the settings and the wiring in that
 * order, and ends with an exit code when a step stops it. An event loop then runs until
 * quitRequested, and on_closing() saves the layout and ends the jobs. The register is read in
 * background jobs that fill a shared result, which a second function hands to the list. Closing
 * the window only asks: unsaved edits and running jobs can put quitRequested off.
 */
#include "DorvikApplication.h"

#include "AboutWindow.h"
#include "ActionWiring.h"
#include "MainWindow.h"
#include "MonitorCheck.h"
#include "PlantWallControl.h"
#include "SettingsWindow.h"
#include "SingleInstance.h"
#include "Updates.h"
#include "Version.h"
#include "jobs/JobRunner.h"
#include "projectfiles/MultipleChoice.h"
#include "register/CopyRegisterWindow.h"
#include "register/EditMachineWindow.h"
#include "register/MachineListLoading.h"
#include "register/MachineListRefresh.h"
#include "register/RegisterChanges.h"
#include "register/RegisterConnection.h"
#include "register/SharedNumbers.h"
#include "register/StoreErrorBox.h"
#include "tia/TiaBackend.h"
#include "tia/TiaTempDir.h"
#include "ui/Desktop.h"
#include "ui/Dialogs.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Both key tables are indexed by list column, so their order must match the model's columns and
// each needs an entry for every column up to ColumnCount.
constexpr SettingKey WidthKeys[] = {SettingKey::Drawing_nr_width, SettingKey::Machine_Name_width,
                                    SettingKey::Ip_adres_width,   SettingKey::CPU_width,
                                    SettingKey::HMI_width,        SettingKey::IO_width};
constexpr SettingKey StretchKeys[] = {
    SettingKey::Drawing_nr_stretch, SettingKey::Machine_Name_stretch, SettingKey::Ip_adres_stretch,
    SettingKey::CPU_stretch,        SettingKey::HMI_stretch,          SettingKey::IO_stretch};

ColumnLayout layoutFromSettings(const GlobalSettings& settings)
{
    ColumnLayout layout;
    for (int column = 0; column < MachineListModel::ColumnCount; ++column) {
        layout.widths[column] = settings.integer(WidthKeys[column]);
        layout.stretch[column] = settings.integer(StretchKeys[column]) != 0;
    }
    return layout;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// The store is built from the register's text and the paths, so m_paths, m_register and m_store
// must be declared in that order in the class. The choice of store is made here, before the
// settings are read.
DorvikApplication::DorvikApplication(AppPaths paths)
    : m_paths(std::move(paths)),
      m_register(RegisterConnection::choose(std::nullopt, QProcessEnvironment::systemEnvironment(),
                                            m_paths.registerFile())),
      m_store(MachineStore::forRegister(m_register.text(), m_paths.storeFile())),
      m_updateServer(updateServer(QProcessEnvironment::systemEnvironment()))
{}

DorvikApplication::~DorvikApplication()
{
    delete m_root;
}

// Returns false in every case, so that start() can report and leave in one statement. The splash
// goes first, since it would stay on top of the error box. The window may not exist yet, and
// deleting a null pointer does nothing.
bool DorvikApplication::stop(const QString& report)
{
    closeSplash();
    std::fprintf(stderr, "%s: %s\n", qPrintable(dorvik::titleText()), qPrintable(report));
    ui::showError(nullptr, dorvik::titleText(), report);
    delete m_root;
    m_exitCode = 1;
    return false;
}

// The quiet counterpart of stop(): it shows no message, because the caller has already told the
// user or there is nothing to tell. The exit code is 1 for a failed claim and 0 when the update
// steps end the run.
bool DorvikApplication::endAtOnce(int exitCode)
{
    closeSplash();
    m_exitCode = exitCode;
    return false;
}

namespace {

QPixmap splashImage(const QString& imageFolder)
{
    QPixmap image(420, 180);
    image.fill(QColor(0xF6, 0xF7, 0xF9));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QIcon logo(imageFolder + QStringLiteral("/BrinLogo.ico"));
    // The logo is centred in height: 58 plus half of 64 is 90, half of the 180 pixel image. It
    // ends at x = 92, which leaves 18 pixels before the text at 110.
    painter.drawPixmap(28, 58, logo.pixmap(64, 64));
    QFont title = painter.font();
    title.setPointSize(22);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0x15, 0x65, 0xC0));
    painter.drawText(QRect(110, 50, 300, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     dorvik::programName());
    QFont subtitle = painter.font();
    subtitle.setPointSize(10);
    subtitle.setBold(false);
    painter.setFont(subtitle);
    painter.setPen(QColor(0x3B, 0x41, 0x48));
    painter.drawText(QRect(110, 92, 300, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     dorvik::version() + QStringLiteral("  \u00b7  starting\u2026"));
    return image;
}

} // namespace

// Start-up calls this on several paths. After the first call there is no splash left, and further
// calls do nothing.
void DorvikApplication::closeSplash()
{
    if (m_splash)
        m_splash->close();
    m_splash.reset();
}

// Returns true when no edit window stands in the way of closing. Answering no to the question
// gives up that window's changes and moves on to the next one.
bool DorvikApplication::unsavedEditsSettled()
{
    for (EditMachineWindow* window : m_root->findChildren<EditMachineWindow*>()) {
        if (!window->isVisible() || !window->hasUnsavedChanges())
            continue;
        window->raise();
        if (!ui::askYesNo(window, QStringLiteral("Unsaved changes"),
                          QStringLiteral("Save the changes to machine %1 before closing?")
                              .arg(window->oldDrawingNr())))
            continue;
        window->save_settings();
        if (window->isWaiting()) {
            // The save ends in the background; the close is tried again once it is saved. A
            // refused save keeps the window, and Dorvik, open with what was typed.
            connect(
                window, &EditMachineWindow::saveEnded, this,
                [this](bool saved) {
                    if (saved && m_root)
                        m_root->close();
                },
                Qt::SingleShotConnection);
            // The windows not yet asked about get their turn when the close is tried again.
            return false;
        }
        // The save has already ended here. A window that is still visible was not saved, so
        // closing stops and leaves it to the user.
        if (window->isVisible())
            return false;
    }
    return true;
}

// Returns true when the window may close now. Otherwise it arranges for the close to happen later,
// through the jobsChanged handler connected in start().
bool DorvikApplication::jobsSettled()
{
    // The watch never ends by itself: closing switches it off rather than waiting for it.
    const int running = jobRunner().endingCount();
    // Zero jobs that end by themselves can still leave the watch running, hence the cancel before
    // closing.
    if (running == 0) {
        jobRunner().cancelAll();
        return true;
    }
    const QString count = running == 1 ? QStringLiteral("1 job is running")
                                       : QStringLiteral("%1 jobs are running").arg(running);
    const QString watch = jobRunner().endlessRunning()
                              ? QStringLiteral("\n\nThe watch of the plant is switched off "
                                               "either way.")
                              : QString();
    if (ui::dialogs().question(
            m_root, QStringLiteral("Jobs running"),
            count +
                QStringLiteral(": cancel them and close, or wait?\n\nYes cancels them and "
                               "closes Dorvik; No waits, and Dorvik closes when they end.") +
                watch,
            ui::DefaultAnswer::No)) {
        jobRunner().cancelAll();
        return true;
    }
    // The handler in start() closes once runningCount() is 0, so jobs without an end must be
    // cancelled here, while the others run on.
    jobRunner().cancelEndless();
    m_closeWhenJobsEnd = true;
    m_root->showClosingWhenJobsEnd();
    return false;
}

void DorvikApplication::bringWindowToFront()
{
    // Another copy can ask for the window while this one is still starting; the request is then
    // dropped.
    if (!m_root)
        return;
    // Only the minimized bit is cleared, so a maximized window comes back maximized.
    m_root->setWindowState(m_root->windowState() & ~Qt::WindowMinimized);
    m_root->show();
    m_root->raise();
    m_root->activateWindow();
}

// True means start-up goes on; false means this process has to end for the update.
bool DorvikApplication::runUpdateSteps()
{
    const UpdateFolders folders = updateFoldersFor(m_paths.bundle_dir);
    // An update bundle already on disk goes before any check on the server. If it cannot be
    // started, the program starts as usual and skips the server check this time.
    if (QFileInfo::exists(folders.updateFolder + QStringLiteral("/UpdateBundle.zip")))
        return !startPendingUpdate(folders);

    const std::optional<QByteArray> script =
        fetchUpdateScript(updateScriptUrl(m_updateServer), UpdateCheckLimit, m_updateDeadline);
    const std::optional<QString> latest = script ? lastVersionIn(*script) : std::nullopt;
    // No script, or no version in it, is no reason to stop, so start-up continues without a
    // message. Versions are compared for equality only, not for which is newer.
    if (!latest || *latest == dorvik::version())
        return true;
    closeSplash();
    if (!ui::askYesNo(nullptr, QStringLiteral("update available"),
                      QStringLiteral("There is a update available. do you want to update?")))
        return true;
    QString ignored;
    UpdateDorvik(folders, m_updateServer, nullptr, &ignored);
    return false;
}

// Every false return has set the exit code through stop() or endAtOnce(). The order of the steps
// matters: each later one relies on what earlier ones have opened or claimed.
bool DorvikApplication::start()
{
    if (m_paths.packaged) {
        m_splash = std::make_unique<QSplashScreen>(splashImage(m_paths.path_to_img));
        m_splash->show();
        // The event loop is not running yet, so the splash would stay unpainted without this call.
        QCoreApplication::processEvents();
    }

    QString backendError;
    if (!tia::loadTiaBackend(m_paths.bundle_dir, &backendError))
        return stop(backendError);

    // A leftover of this user's from an earlier run is fine; a folder that cannot be made
    // shows up as a failure of the retrieval that needs it.
    m_paths.TempDir = tia::claimTempDir(m_paths.TempDir);

    m_instance = std::make_unique<SingleInstance>(m_paths.DataPath);
    // The connection is made before the claim, so that a request arriving straight after it finds
    // a receiver.
    connect(m_instance.get(), &SingleInstance::activationRequested, this,
            &DorvikApplication::bringWindowToFront);
    if (!m_instance->claim()) {
        closeSplash();
        // An empty failure text means that another copy holds the claim; otherwise the text tells
        // why the claim could not be made.
        const QString failure = m_instance->failure();
        ui::showError(nullptr, QStringLiteral("Error"),
                      failure.isEmpty() ? QStringLiteral("Program already running") : failure);
        return endAtOnce(1);
    }
    // The update comes after the claim, so a second copy never starts one, and before the store is
    // opened and the window is built.
    if (m_paths.packaged && !runUpdateSteps())
        return endAtOnce(0);

    m_root = new MainWindow();
    QString themeError;
    if (!m_theme.load(m_paths.path_to_theme, &themeError))
        return stop(themeError);
    m_root->setWindowIcon(QIcon(m_paths.path_to_img + QStringLiteral("/BrinLogo.ico")));
    m_theme.set_theme(QStringLiteral("light"));

    if (!m_paths.makeDataFolders())
        return stop(QStringLiteral("The data folder %1 cannot be created.")
                        .arg(native(m_paths.SettingPath)));

    // The settings go back to their initial state here; load_data_on_start() later merges the file
    // into them.
    m_settings.reset();
    try {
        m_store.FirstStartSql();
    } catch (const StoreError& error) {
        return stop(QStringLiteral("The machine store %1 cannot be opened: %2")
                        .arg(m_store.location(), error.message()));
    }

    // The result callback holds a guarded pointer, so a result that arrives after the window was
    // deleted is dropped.
    m_queries = std::make_unique<WindowQueries>(
        m_root, jobRunner(), [root = QPointer<MainWindow>(m_root)](const QString& text) {
            if (root)
                root->showResult(text);
        });
    // Edits are settled first because saving them can start a background job. While such a save is
    // pending, the second check is skipped and its question about jobs is not asked.
    connect(m_root, &MainWindow::closeRequested, this, [this] {
        if (unsavedEditsSettled() && jobsSettled())
            Q_EMIT quitRequested();
    });
    // Waiting for the jobs: the last one to end closes the window.
    connect(&jobRunner(), &JobRunner::jobsChanged, this, [this] {
        if (m_closeWhenJobsEnd && jobRunner().runningCount() == 0) {
            // The flag is cleared before the signal, so that a further jobsChanged does not ask to
            // quit a second time.
            m_closeWhenJobsEnd = false;
            Q_EMIT quitRequested();
        }
    });
    // A chooser's wait would otherwise hold the event loop open after the window closed.
    connect(this, &DorvikApplication::quitRequested, m_root, [this] { cancelChoosers(m_root); });
    // buildWindow() has already reported the failure and deleted the window through stop().
    if (!buildWindow())
        return false;

    // The settings must be loaded before placeWindow(), finishContents() and wireActions() use
    // them. The machine rows arrive later, since this only starts the job that reads them.
    load_data_on_start();
    watchRegister();
    placeWindow();
    m_root->finishContents(layoutFromSettings(m_settings));
    wireActions(*this);

    closeSplash();
    // Without a project folder the settings window is offered. The timer fires only once events
    // are handled, by which time the main window has been shown.
    if (m_settings.text(SettingKey::LocalProjectPath).isEmpty())
        QTimer::singleShot(SettingsWindowDelayMs, this, &DorvikApplication::show_settings_window);
    m_root->show();
    // The wall control is created by wireActions(), so this lookup has to come after it.
    if (m_startOnWall)
        m_root->findChild<PlantWallControl*>()->showWall();
    return true;
}

bool DorvikApplication::buildWindow()
{
    ToolbarIcons icons;
    struct IconFile
    {
        QIcon* icon;
        const char* name;
    } files[] = {{&icons.pdf, "pdf.png"},
                 {&icons.csv, "csv.png"},
                 {&icons.tia, "tia.png"},
                 {&icons.smartclient, "smartclient.png"}};
    for (const IconFile& file : files) {
        const QString path = m_paths.path_to_img + QLatin1Char('/') + QLatin1String(file.name);
        const QPixmap image(path);
        // QPixmap reports a missing or undecodable file only by being null, so it is tested before
        // scaling.
        if (image.isNull())
            return stop(
                QStringLiteral("The toolbar icon %1 is missing or unreadable.").arg(native(path)));
        *file.icon = QIcon(image.scaled(MachineToolbar::IconSize, MachineToolbar::IconSize,
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    m_root->buildContents(icons);
    return true;
}

void DorvikApplication::load_data_on_start()
{
    const SettingsLoad loaded = loadSettingsFile(m_paths.settingsFile(), m_settings);
    // A missing file, as on a first run, gives no warning. A file with problems gives one, and
    // start-up goes on with the settings as merged.
    if (loaded.exists && !loaded.merge.clean())
        ui::showWarning(m_root, QStringLiteral("Settings"),
                        native(m_paths.settingsFile()) + QStringLiteral(":\n") + loaded.problem());
    m_root->setWindowTitle(dorvik::titleText());
    load_data(); // sorted by drawing number as every load is
}

void DorvikApplication::placeWindow()
{
    QList<QRect> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.append(screen->geometry());
    // The corner is read after this check, so that a position changed by it is the one used.
    checkSavedPosition(m_settings, monitors);
    const QPoint corner(m_settings.integer(SettingKey::rootx),
                        m_settings.integer(SettingKey::rooty));
    const QScreen* screen = QGuiApplication::screenAt(corner);
    // screenAt() returns null for a point on no screen, for example when a monitor has been
    // unplugged.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // A size saved on a larger screen, at a smaller scale, or written by hand still fits.
    // On a small screen at a large scale the least size gives way before the screen does.
    m_root->setMinimumSize(m_root->minimumSize().boundedTo(
        screen->availableGeometry().marginsRemoved(ui::FrameAllowance).size()));
    const QRect placed =
        ui::keptInside(QRect(corner, QSize(m_settings.integer(SettingKey::Width),
                                           m_settings.integer(SettingKey::Height))),
                       screen->availableGeometry());
    // The minimum size had to be reduced first, because resize() does not go below it. With a
    // minimum of 900 x 600 and room for 1000 x 560, boundedTo() gives 900 x 560.
    m_root->resize(placed.size());
    m_root->move(placed.topLeft());
}

void DorvikApplication::watchRegister()
{
    // Changes made elsewhere use the quiet refresh_data(), not load_data(), which shows an error
    // box notice when reading fails.
    followRegisterChanges(m_register, this, [this] { refresh_data(); });
}

void DorvikApplication::refresh_data()
{
    if (!m_root)
        return;
    // A failure here is not the user's action: the watcher reports the server's return and
    // the list catches up then.
    auto read = std::make_shared<std::optional<StoredList>>();
    // The job works on a copy of the store and writes only to the shared result, so it needs
    // neither the application nor the window. The second function applies the result and checks
    // first that both still exist.
    const auto started =
        jobRunner().start({QStringLiteral("Reading the register"), QStringLiteral("refresh-list"),
                           [store = m_store, read](JobContext&) {
                               try {
                                   *read = readStoredList(store);
                               } catch (const StoreError&) {
                               }
                           },
                           [application = QPointer<DorvikApplication>(this), read] {
                               if (!application || !application->m_root)
                                   return;
                               if (*read)
                                   applyStoredList(*application->m_root->machines(), **read);
                               // A change reported while this read ran may have come too late for
                               // it.
                               if (std::exchange(application->m_refreshAgain, false))
                                   application->refresh_data();
                           }});
    // Changes reported during one read all set the same flag: three of them lead to one more read,
    // not three.
    if (!started)
        m_refreshAgain = true;
}

// The flag is set only once there was something to tell, so a load without shared numbers leaves
// the notice available for a later load.
void DorvikApplication::tellSharedNumbersOnce()
{
    if (m_sharedNumbersTold)
        return;
    const QString notice = sharedNumbersNotice(*m_root->machines());
    if (notice.isEmpty())
        return;
    m_sharedNumbersTold = true;
    m_root->showResult(notice);
}

void DorvikApplication::load_data()
{
    if (!m_root)
        return;
    // The result stays empty when reading fails, and the list then keeps the rows it has.
    auto rows = std::make_shared<std::optional<std::vector<MachineListModel::Row>>>();
    const auto started = jobRunner().start(
        {QStringLiteral("Reading the register"), QStringLiteral("load-list"),
         [store = m_store, rows](JobContext& context) {
             try {
                 *rows = readMachineRows(store);
             } catch (const StoreError& error) {
                 context.tell(
                     {Notice::Kind::Error, QStringLiteral("Error"), storeErrorText(store, error)});
             }
         },
         [application = QPointer<DorvikApplication>(this), rows] {
             if (!application || !application->m_root)
                 return;
             if (*rows) {
                 // The rows must be in the model before the notice, which is worked out from the
                 // model.
                 application->m_root->machines()->setOrderedRows(std::move(**rows));
                 application->tellSharedNumbersOnce();
             }
             // A change made while this read ran may have come too late for it.
             if (std::exchange(application->m_loadAgain, false))
                 application->load_data();
         }});
    // The request is remembered and repeated by the read in progress when it ends, as in
    // refresh_data().
    if (!started)
        m_loadAgain = true;
}

void DorvikApplication::show_settings_window()
{
    if (!m_root)
        return;
    // The window receives the present values and a callback that stores the new ones. The callback
    // returns false when one of the two files could not be written, after the user has been told.
    auto* window = new SettingsWindow(
        m_root, m_settings.text(SettingKey::LocalProjectPath),
        readRegisterFile(m_paths.registerFile()),
        [this](const QString& folder, const QString& connection) {
            m_settings.setText(SettingKey::LocalProjectPath, folder);
            QString error;
            if (!writeRegisterFile(m_paths.registerFile(), connection, &error)) {
                ui::showError(m_root, QStringLiteral("Error"),
                              QStringLiteral("The Register file %1 could not be written: %2")
                                  .arg(native(m_paths.registerFile()), error));
                return false;
            }
            // The store stays the one opened at start; a copy offers the server just chosen.
            if (!m_register.chosenElsewhere())
                m_register = RegisterConnection(connection);
            return saveSettings();
        });
    if (m_register.chosenElsewhere())
        window->showRegisterChosenElsewhere(m_register.text(), m_register.chosenBy());
    window->show();
}

void DorvikApplication::copyRegisterToServer()
{
    if (!m_root)
        return;
    (new CopyRegisterWindow(m_root, MachineStore(m_paths.storeFile()), m_register.text()))->show();
}

void DorvikApplication::ShowAll()
{
    // One width per list column, in column order. The values go to the settings as well as to the
    // tree, but reach the settings file only at the next save.
    const int widths[] = {70, 280, 30, 80, 80, 80};
    ColumnLayout layout;
    for (int column = 0; column < MachineListModel::ColumnCount; ++column) {
        m_settings.setInteger(WidthKeys[column], widths[column]);
        m_settings.setInteger(StretchKeys[column], 1);
        layout.widths[column] = widths[column];
        layout.stretch[column] = true;
    }
    m_root->tree()->applyColumnLayout(layout);
}

void DorvikApplication::on_closing()
{
    if (!m_root)
        return;
    // The layout, size and position are read while the window still exists and is shown; the steps
    // below hide and delete it.
    const ColumnLayout layout = m_root->tree()->columnLayout();
    for (int column = 0; column < MachineListModel::ColumnCount; ++column) {
        m_settings.setInteger(WidthKeys[column], layout.widths[column]);
        m_settings.setInteger(StretchKeys[column], layout.stretch[column] ? 1 : 0);
    }
    m_settings.setInteger(SettingKey::Width, m_root->width());
    m_settings.setInteger(SettingKey::Height, m_root->height());
    // x() and y() include the window frame while width() and height() do not, which matches move()
    // and resize() in placeWindow().
    m_settings.setInteger(SettingKey::rootx, m_root->x());
    m_settings.setInteger(SettingKey::rooty, m_root->y());

    saveSettings();

    // Every window goes at once, before the wait. Jobs were cancelled or waited for; a TIA
    // Portal call that cannot be interrupted is given a moment to return and then left
    // behind, and the process ends without it.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    // This lets the hiding reach the screen before the wait blocks, while keyboard and mouse input
    // is held back so that it cannot start new work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    jobRunner().cancelAll();
    // waitForThreads() gives up after the limit, and the member records that a thread was still
    // running.
    m_jobsLeftBehind = !jobRunner().waitForThreads(JobsReturnWait);
    // The folder is removed after the wait, because jobs may still be using it until then.
    tia::removeOwnFolder(m_paths.TempDir);
    // The queries were built on the window, so they are released before it.
    m_queries.reset();
    delete m_root;
}

// The settings window's callback passes the result on; on_closing() ignores it, so a failed save
// does not keep the program open.
bool DorvikApplication::saveSettings()
{
    QString error;
    if (saveSettingsFile(m_paths.settingsFile(), m_settings, &error))
        return true;
    ui::showError(m_root, QStringLiteral("Error"),
                  QStringLiteral("The Settings file %1 could not be written: %2")
                      .arg(native(m_paths.settingsFile()), error));
    return false;
}

void DorvikApplication::about()
{
    (new AboutWindow(m_root))->show();
}

void DorvikApplication::OpenWhatisNewWebsite()
{
    ui::desktop().openUrl(whatIsNewUrl(m_updateServer));
}

void DorvikApplication::updateFromHelpMenu()
{
    QString error;
    // Only a failed start is reported here; the other outcomes need no message from this method.
    if (UpdateDorvik(updateFoldersFor(m_paths.bundle_dir), m_updateServer, m_root, &error) ==
        UpdaterOutcome::StartFailed)
        ui::showWarning(m_root, QStringLiteral("Update"),
                        QStringLiteral("The updater could not be started: ") + error);
}

int DorvikApplication::run()
{
    // Qt would otherwise quit when the last window closes, which would bypass quitRequested and
    // the steps in on_closing().
    QApplication::setQuitOnLastWindowClosed(false);
    if (!start())
        return m_exitCode;
    QEventLoop loop;
    connect(this, &DorvikApplication::quitRequested, &loop, &QEventLoop::quit);
    loop.exec();
    // Cleaning up after the loop has ended, and not in a handler of quitRequested, means the
    // window is not deleted from inside one of its own signals.
    on_closing();
    return 0;
}
