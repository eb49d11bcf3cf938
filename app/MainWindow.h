#pragma once

#include "MachineToolbar.h"
#include "MachineTreeView.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>

class MachineFilterField;
class MachineFilterModel;
class JobsStatus;
class MachineStatusBar;
class QAction;
class QMenu;

// `root`: the toolbar above the machine list, with the menu bar. The window only holds the
// widgets; what the actions do is wired by the parts that own them.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow();

    void buildContents(const ToolbarIcons& icons);
    // Headings, keys and menu bar: the last step of building, after the first load.
    void finishContents(const ColumnLayout& layout);
    // The keys of the toolbar's actions, in its order: Get HMI settings, Sm@rt Client, Drawing,
    // Tia portal, Retrieve, Archive.
    static QList<QKeySequence> toolbarKeys();

    MachineListModel* machines() const { return m_machines; }
    // The rows as the list shows them.
    MachineFilterModel* shownMachines() const { return m_shown; }
    MachineFilterField* filterField() const { return m_filter; }
    MachineTreeView* tree() const { return m_tree; }
    MachineToolbar* toolbar() const { return m_toolbar; }

    void showPingRunning(bool running);
    // What the last piece of work achieved, in the status bar.
    void showResult(const QString& text);
    void showClosingWhenJobsEnd();
    JobsStatus* jobs() const { return m_jobs; }
    // Ping selected acts on the selection: without one it is disabled.
    void showSelection(bool anySelected);

    // File
    QAction* addMachineAction = nullptr;
    QAction* exportCsvAction = nullptr;
    QAction* importCsvAction = nullptr;
    QAction* copyRegisterAction = nullptr;
    QAction* settingsAction = nullptr;
    QAction* exitAction = nullptr;
    // Edit. While a sweep runs "Ping all" reads "Stop ping" and Escape stops it, too.
    QAction* pingAllAction = nullptr;
    QAction* pingSelectedAction = nullptr;
    QAction* stopPingAction = nullptr;
    QAction* createFoldersAction = nullptr;
    // Tools: filled by the TIA toolboxes' windows.
    QMenu* toolsMenu = nullptr;
    // Ctrl+F: the cursor into the filter field.
    QAction* findAction = nullptr;
    // Help
    QAction* aboutAction = nullptr;
    QAction* updateAction = nullptr;
    QAction* whatIsNewAction = nullptr;
    // Pop-up menus
    QAction* hideColumnAction = nullptr;
    QAction* showAllAction = nullptr;
    QAction* editRowAction = nullptr;
    QAction* deleteRowAction = nullptr;
    QAction* pingRowAction = nullptr;
    // The main window's Delete key (`key_del`).
    QAction* deleteKeyAction = nullptr;

Q_SIGNALS:
    // The title bar's close button only asks for the event loop to end.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* newAction(const char* name, const QString& text);
    void enablePingActions();
    void buildMenuBar();

    MachineListModel* m_machines;
    MachineFilterModel* m_shown;
    QMenu* m_machineMenu = nullptr;
    bool m_pingRunning = false;
    bool m_anySelected = false;
    MachineStatusBar* m_status = nullptr;
    JobsStatus* m_jobs = nullptr;
    MachineFilterField* m_filter = nullptr;
    MachineTreeView* m_tree = nullptr;
    MachineToolbar* m_toolbar = nullptr;
};
