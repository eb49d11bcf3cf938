#pragma once

#include "KestoToolBoxTia.h"
#include "TiaWorkers.h"
#include "WindowErrors.h"
#include "network/Prober.h"
#include "projectfiles/ProjectFileEntry.h"
#include "register/MachineStore.h"

#include <QPointer>
#include <QString>
#include <QTreeView>

#include <functional>
#include <memory>

class MachineListModel;
class QWidget;

// The window's TIA Portal actions: open the chosen machine's project (online when its PLC
// answers), retrieve the selected machines' archives into their machine folders, archive
// their projects into "9) Archive". Searches, folders and choosers run on the UI thread; the
// work in TIA Portal of Retrieve and Archive runs on workers the process waits for. The
// machines are taken from the list before the first chooser; one that has left the list
// meanwhile, or whose chooser was cancelled, is skipped.
class ProjectActions
{
public:
    static const QString PgPcInterface;
    static const QString ChooserPrompt;
    static const QString ArchiveFolderName;

    // The empty entry for a cancelled chooser.
    using Chooser = std::function<ProjectFileEntry(const ProjectFileEntries& options)>;

    // projectFolder: LocalProjectPath as the settings hold it now. chooser: the window's
    // chooser unless a test stands in.
    ProjectActions(QWidget* window, QTreeView* tree, const MachineListModel* list,
                   MachineStore store, std::function<QString()> projectFolder,
                   std::shared_ptr<const KestoToolBoxTia> toolbox, Probe probe,
                   Chooser chooser = {}, TiaWorkers& workers = tiaWorkers());

    void OpenTIALocal() const;
    void OpenTIADataSiemens() const;
    void ArchiveProject() const;

private:
    struct Machine
    {
        QString drawingNr;
        QString name;
        QString octet;
    };

    // The only option without asking.
    ProjectFileEntry choose(const ProjectFileEntries& options) const;
    QList<Machine> selectedMachines() const;
    Machine machineAt(int row) const;
    bool stillListed(const Machine& machine) const;

    QPointer<QWidget> m_window;
    QPointer<QTreeView> m_tree;
    QPointer<const MachineListModel> m_list;
    MachineStore m_store;
    std::function<QString()> m_projectFolder;
    std::shared_ptr<const KestoToolBoxTia> m_toolbox;
    Probe m_probe;
    Chooser m_chooser;
    TiaWorkers& m_workers;
    WindowErrors m_errors;
};
