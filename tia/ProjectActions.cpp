#include "ProjectActions.h"

#include "network/MachineAddress.h"
#include "projectfiles/MachineFolder.h"
#include "projectfiles/MultipleChoice.h"
#include "projectfiles/PathJoin.h"
#include "projectfiles/ProjectFileResults.h"
#include "register/StoreErrorBox.h"
#include "ui/Dialogs.h"
#include "ui/MachineListModel.h"
#include "ui/SelectedRows.h"

#include <QDir>
#include <QFileInfo>

const QString ProjectActions::PgPcInterface =
    QStringLiteral("Realtek USB GbE Family Controller #4");
const QString ProjectActions::ChooserPrompt =
    QStringLiteral("Multiple files found Please select the correct file");
const QString ProjectActions::ArchiveFolderName = QStringLiteral("9) Archive");

ProjectActions::ProjectActions(QWidget* window, QTreeView* tree, const MachineListModel* list,
                               MachineStore store, std::function<QString()> projectFolder,
                               std::shared_ptr<const KestoToolBoxTia> toolbox, Probe probe,
                               Chooser chooser, TiaWorkers& workers)
    : m_window(window), m_tree(tree), m_list(list), m_store(std::move(store)),
      m_projectFolder(std::move(projectFolder)), m_toolbox(std::move(toolbox)),
      m_probe(std::move(probe)), m_chooser(std::move(chooser)), m_workers(workers),
      m_errors(window, window)
{}

ProjectFileEntry ProjectActions::choose(const ProjectFileEntries& options) const
{
    if (options.size() == 1)
        return options.first();
    if (m_chooser)
        return m_chooser(options);
    return ask_multiple_choice_question(m_window, ChooserPrompt, options);
}

QList<ProjectActions::Machine> ProjectActions::selectedMachines() const
{
    QList<Machine> machines;
    if (!m_list)
        return machines;
    for (const int row : selectedRows(m_tree))
        machines.append(machineAt(row));
    return machines;
}

ProjectActions::Machine ProjectActions::machineAt(int row) const
{
    return {m_list->cell(row, MachineListModel::DrawingNr),
            m_list->cell(row, MachineListModel::MachineName),
            m_list->cell(row, MachineListModel::IpAdres)};
}

bool ProjectActions::stillListed(const Machine& machine) const
{
    return m_list && m_list->rowOfDrawingNr(machine.drawingNr) >= 0;
}

void ProjectActions::OpenTIALocal() const
{
    const std::optional<int> row = chosenMachineRow(m_tree);
    if (!row || !m_list)
        return;
    const Machine machine = machineAt(*row);
    std::optional<int> slave;
    try {
        slave = slaveNumberOf(m_store.GetSlaveNumber(machine.drawingNr));
    } catch (const StoreError& error) {
        showStoreError(m_window, m_store, error);
        return;
    }
    if (!slave)
        return;
    const QString address = MachineAddress(machine.octet, *slave, DeviceKind::CPU);
    // Searched again for this machine: a late check of another selection may have published
    // another machine's projects meanwhile.
    ProjectFileEntries projects;
    if (!TIAV19Exists(m_projectFolder(), machine.drawingNr, &projects))
        return;
    const QString path = choose(projects).path;
    if (path.isEmpty() || !stillListed(machine))
        return;
    if (m_probe(address))
        m_toolbox->OpenOnline(path, PgPcInterface, address);
    else
        m_toolbox->OpenOnline(path);
}

void ProjectActions::OpenTIADataSiemens() const
{
    const QString projectFolder = m_projectFolder();
    const QList<Machine> machines = selectedMachines();
    const bool inForeground = machines.size() == 1;
    for (const Machine& machine : machines) {
        if (!stillListed(machine))
            continue;
        const QString& drawingNr = machine.drawingNr;
        ProjectFileEntries archives;
        if (!TIAV19ZAPExists(projectFolder, drawingNr, &archives))
            continue;
        const QString machineFolder =
            joinFolder(projectFolder, machineFolderName(drawingNr, machine.name));
        const QString plcFolder = machineFolder + QStringLiteral("/PLC");
        const std::optional<QString> problem = machineFolderProblem(drawingNr, machine.name);
        if (problem || !QDir().mkpath(plcFolder) || !QFileInfo(plcFolder).isDir()) {
            m_errors.show(QStringLiteral("Error retrieving archive"),
                          QStringLiteral("The folder %1 cannot be created%2")
                              .arg(QDir::fromNativeSeparators(machineFolder),
                                   problem ? QStringLiteral(": ") + *problem : QString()));
            continue;
        }
        const QString archive = choose(archives).path;
        if (archive.isEmpty() || !stillListed(machine))
            continue;
        m_workers.start([toolbox = m_toolbox, archive, plcFolder, drawingNr, inForeground] {
            toolbox->OpenArchive(archive, plcFolder, drawingNr, inForeground);
        });
    }
}

void ProjectActions::ArchiveProject() const
{
    const QString projectFolder = m_projectFolder();
    const QString archiveFolder = joinFolder(projectFolder, ArchiveFolderName);
    bool started = false;
    bool cancelled = false;
    for (const Machine& machine : selectedMachines()) {
        if (!stillListed(machine))
            continue;
        const QString& drawingNr = machine.drawingNr;
        ProjectFileEntries projects;
        if (!TIAV19Exists(projectFolder, drawingNr, &projects))
            continue;
        const QString project = choose(projects).path;
        cancelled = cancelled || project.isEmpty();
        if (project.isEmpty() || !stillListed(machine))
            continue;
        started = true;
        m_workers.start(
            [toolbox = m_toolbox, errors = m_errors, project, archiveFolder, drawingNr] {
                try {
                    toolbox->ArchiveProject(project, archiveFolder, drawingNr);
                } catch (const std::exception& failure) {
                    errors.show(QStringLiteral("Error archiving project"),
                                QStringLiteral("Failed to archive %1\n\n%2")
                                    .arg(project, QString::fromUtf8(failure.what())));
                }
            });
    }
    // Nothing to report when the user cancelled every chooser (or the window is closing).
    if (cancelled && !started)
        return;
    QString shown = archiveFolder;
    ui::showInformation(m_window, QStringLiteral("Archiving busy"),
                        QStringLiteral("All selected Projects are being archived to ") +
                            shown.replace(QLatin1Char('\\'), QLatin1Char('/')));
}
