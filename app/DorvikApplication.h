#pragma once

#include "AppPaths.h"
#include "Theme.h"
#include "Updates.h"
#include "WindowQueries.h"
#include "register/MachineStore.h"
#include "register/RegisterConnection.h"
#include "settings/GlobalSettings.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>

class QSplashScreen;
class SingleInstance;

#include "MainWindow.h"

// The program's spine: the start-up steps in their fixed order, the event loop and
// on_closing. It owns the program-wide objects every action works on.
class DorvikApplication final : public QObject
{
    Q_OBJECT

public:
    static constexpr int SettingsWindowDelayMs = 50;
    // How long closing waits for cancelled jobs to return before it leaves them behind.
    static constexpr std::chrono::milliseconds JobsReturnWait{1500};

    explicit DorvikApplication(AppPaths paths);
    ~DorvikApplication() override;

    // Start-up up to showing the window; false when the program is to end at once, with
    // exitCode() (a stop is already reported).
    bool start();
    int exitCode() const { return m_exitCode; }
    // `Dorvik --wall`: the plant wall opens over the window at start.
    void setStartOnWall(bool on) { m_startOnWall = on; }
    // start(), the event loop, on_closing(); the process's exit status.
    int run();
    // After run(): cancelled jobs had not returned; the process must end without waiting for
    // their threads.
    bool jobsLeftBehind() const { return m_jobsLeftBehind; }
    void on_closing();
    // Writes the Settings file now; false after telling the user why it could not.
    bool saveSettings();

    // The register read as a job, off the window's thread; the list is replaced after.
    void load_data();
    // The first list with numbers held more than once says so in the status bar.
    void tellSharedNumbersOnce();
    // Brings the list in line with a server register that someone changed.
    void refresh_data();
    // File > "Copy register to server...".
    void copyRegisterToServer();
    void show_settings_window();
    void ShowAll();
    void about();
    void OpenWhatisNewWebsite();
    // Help > "Update": the program keeps running whatever happens.
    void updateFromHelpMenu();

    static constexpr std::chrono::seconds UpdateCheckLimit{5};
    // The clock the update check's deadline runs on; tests bring their own.
    void setUpdateDeadlineTimer(DeadlineTimer timer) { m_updateDeadline = std::move(timer); }

    MainWindow* root() const { return m_root; }
    GlobalSettings& global_settings() { return m_settings; }
    const MachineStore& store() const { return m_store; }
    const AppPaths& paths() const { return m_paths; }

Q_SIGNALS:
    // The title bar's close button or File > Exit asked the event loop to end.
    void quitRequested();

private:
    bool stop(const QString& report);
    bool endAtOnce(int exitCode);
    void bringWindowToFront();
    // Asks about each Edit window with changes; false when closing is to wait.
    bool unsavedEditsSettled();
    // Asks whether running jobs are cancelled or waited for; false when closing is to wait.
    bool jobsSettled();
    // Pending update and update check; false when the process is to end.
    bool runUpdateSteps();
    void closeSplash();
    bool buildWindow();
    void load_data_on_start();
    void placeWindow();
    void watchRegister();

    AppPaths m_paths;
    GlobalSettings m_settings;
    // Chosen once: the store, the watch, the copy and the Settings window all use this one.
    RegisterConnection m_register;
    MachineStore m_store;
    Theme m_theme;
    QPointer<MainWindow> m_root;
    std::unique_ptr<QSplashScreen> m_splash;
    std::unique_ptr<SingleInstance> m_instance;
    QUrl m_updateServer;
    DeadlineTimer m_updateDeadline = startQtDeadline;
    int m_exitCode = 0;
    std::unique_ptr<WindowQueries> m_queries;
    bool m_closeWhenJobsEnd = false;
    bool m_loadAgain = false;
    bool m_sharedNumbersTold = false;
    bool m_refreshAgain = false;
    bool m_jobsLeftBehind = false;
    bool m_startOnWall = false;
};
