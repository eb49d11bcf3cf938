#pragma once

#include "AppPaths.h"
#include "GlobalSettings.h"
#include "Theme.h"
#include "register/MachineStore.h"

#include <QObject>
#include <QPointer>

#include "MainWindow.h"

// The program's spine: the start-up steps in their fixed order, the event loop and
// on_closing. It owns the program-wide objects every action works on.
class DorvikApplication final : public QObject
{
    Q_OBJECT

public:
    static constexpr int SettingsWindowDelayMs = 50;

    explicit DorvikApplication(AppPaths paths);
    ~DorvikApplication() override;

    // Start-up up to showing the window; false when it stopped (already reported).
    bool start();
    // start(), the event loop, on_closing(); the process's exit status.
    int run();
    void on_closing();

    void load_data();
    void show_settings_window();
    void ShowAll();

    MainWindow* root() const { return m_root; }
    GlobalSettings& global_settings() { return m_settings; }
    const MachineStore& store() const { return m_store; }
    const AppPaths& paths() const { return m_paths; }

Q_SIGNALS:
    // The title bar's close button or File > Exit asked the event loop to end.
    void quitRequested();

private:
    bool stop(const QString& report);
    bool buildWindow();
    void load_data_on_start();
    void placeWindow();
    void reportStoreError(const StoreError& error);

    AppPaths m_paths;
    GlobalSettings m_settings;
    MachineStore m_store;
    Theme m_theme;
    QPointer<MainWindow> m_root;
};
