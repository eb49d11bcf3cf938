#pragma once

#include "network/Probe.h"
#include "projectfiles/ProjectFileResults.h"
#include "register/MachineStore.h"
#include "ui/Machine.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <utility>

class QAbstractButton;
class QWidget;

struct SelectionButtons
{
    QAbstractButton* GetSettingbutton;
    QAbstractButton* OpenSCbutton;
    QAbstractButton* OpenDrawingbutton;
    QAbstractButton* OpenTiabutton;
    QAbstractButton* RetrieveTiaButton;
    QAbstractButton* ArchiveTiaButton;
};

// LocalProjectPath as the settings hold it at the moment of the call; UI thread only.
using ProjectFolderSource = std::function<QString()>;

// Keeps the six selection buttons enabled only while they can act on the list's selection; the
// window calls on_treeSelect() when it changes (followSelection).
// The machine the user chose (the one selected row) is checked on worker threads (one walk for
// drawing, projects and archives, one HMI probe); their button changes come back to the UI thread
// through the window, and are dropped when the selection has changed since. Make it a child of the
// window, so that it waits for its checks before the window goes.
class SelectionToolbar final : public QObject
{
    Q_OBJECT

public:
    SelectionToolbar(QWidget* window, SelectedMachines selection, const SelectionButtons& buttons,
                     MachineStore store, ProjectFolderSource projectFolder,
                     QObject* parent = nullptr);
    ~SelectionToolbar() override;

    void on_treeSelect();
    // The watch or a sweep heard the chosen machine's HMI ("Online" or "Offline" in its cell):
    // the HMI buttons follow at once.
    void followHmiCell(const QString& cell);

    void setProbe(Probe probe) { m_probe = std::move(probe); }
    // Waits until the checks started so far have ended (their button changes may still be
    // queued for the UI thread).
    bool waitForChecks(int milliseconds);

private:
    using ButtonChanges = QList<std::pair<QPointer<QAbstractButton>, bool>>;

    void startChecks(ProjectFileResults::Generation generation, const Machine& machine);
    void checkSeveral(const Machines& selected);
    // From a worker: carried out on the UI thread unless a later selection came first.
    static void handBack(QObject* context, ProjectFileResults::Generation generation,
                         ButtonChanges changes);

    // The window: requests that arrive after it is gone are dropped with it.
    QObject* const m_context;
    SelectedMachines m_selection;
    QPointer<QAbstractButton> m_GetSettingbutton;
    QPointer<QAbstractButton> m_OpenSCbutton;
    QPointer<QAbstractButton> m_OpenDrawingbutton;
    QPointer<QAbstractButton> m_OpenTiabutton;
    QPointer<QAbstractButton> m_RetrieveTiaButton;
    QPointer<QAbstractButton> m_ArchiveTiaButton;
    MachineStore m_store;
    ProjectFolderSource m_projectFolder;
    Probe m_probe;
    QThreadPool m_checks;
};
