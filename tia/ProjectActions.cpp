/*
 * Turns the machines selected in the window into background jobs that open, retrieve or archive
 * their TIA Portal projects. An action reads the selection and the project folder when it starts,
 * then hands each job copies of what it needs under a key made of the action and the drawing
 * number. Inside a job the files are searched first, then the user may have to choose one, then
 * the register and the cancel flag are checked, and only then does the toolbox start its work.
 * Results and errors go back to the user through the JobContext.
 */
#include "ProjectActions.h"

#include "network/MachineAddress.h"
#include "projectfiles/MachineFolder.h"
#include "projectfiles/PathJoin.h"
#include "projectfiles/ProjectFileResults.h"
#include "register/StoreErrorBox.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>

const QString ProjectActions::PgPcInterface =
    QStringLiteral("Realtek USB GbE Family Controller #4");
const QString ProjectActions::ChooserPrompt =
    QStringLiteral("Multiple files found Please select the correct file");
const QString ProjectActions::ArchiveFolderName = QStringLiteral("9) Archive");

ProjectActions::ProjectActions(QWidget* window, Selection selection, MachineStore store,
                               std::function<QString()> projectFolder,
                               std::shared_ptr<const KestoToolBoxTia> toolbox, Probe probe,
                               JobRunner& runner)
    : m_window(window), m_selection(std::move(selection)), m_store(std::move(store)),
      m_projectFolder(std::move(projectFolder)), m_toolbox(std::move(toolbox)),
      m_probe(std::move(probe)), m_runner(runner)
{}

std::optional<ProjectFileEntry> ProjectActions::choose(JobContext& context, const QString& title,
                                                       const QString& what,
                                                       const ProjectFileEntries& options)
{
    // A single hit is taken without a question, so the job does not wait for the user here.
    if (options.size() == 1)
        return options.first();
    QStringList texts;
    for (const ProjectFileEntry& option : options)
        texts.append(option.choiceText());
    const std::optional<int> chosen =
        context.choose({title + QStringLiteral(": choose the ") + what, ChooserPrompt, texts});
    // An index outside the list is treated like a cancelled chooser. With three options only 0 to
    // 2 reach the at() below, which must not get any other index.
    if (!chosen || *chosen < 0 || *chosen >= options.size())
        return std::nullopt;
    return options.at(*chosen);
}

namespace {

// Whether the register still holds the machine: one deleted while its chooser waited is left
// alone.
bool stillStored(const MachineStore& store, const Machine& machine)
{
    // A register that cannot be read counts as one without the machine. The job then stops quietly
    // instead of working for a machine whose entry could not be confirmed.
    try {
        return store.GetSlaveNumber(machine.drawingNr, machine.storeId).has_value();
    } catch (const StoreError&) {
        return false;
    }
}

} // namespace

// Needs the slave number before anything else, since the PLC address is built from it and the
// octet. The probe of that address later decides whether the project is opened online or just
// opened.
void ProjectActions::OpenTIALocal() const
{
    const Machines chosen = m_selection();
    if (chosen.size() != 1)
        return;
    const Machine machine = chosen.first();
    const QString title = QStringLiteral("Tia portal ") + machine.label();
    // The folder is read here, before the job starts, and the job captures copies. It therefore
    // does not depend on this object, on a later change of the selection or on a new folder in the
    // settings.
    m_runner.start(
        {title, QStringLiteral("tia-portal:") + machine.drawingNr,
         [title, machine, store = m_store, projectFolder = m_projectFolder(), toolbox = m_toolbox,
          probe = m_probe](JobContext& context) {
             std::optional<int> slave;
             try {
                 slave = slaveNumberOf(store.GetSlaveNumber(machine.drawingNr, machine.storeId));
             } catch (const StoreError& error) {
                 context.tell(
                     {Notice::Kind::Error, QStringLiteral("Error"), storeErrorText(store, error)});
                 return;
             }
             // Without a slave number there is no address to probe, so the job ends here without a
             // message.
             if (!slave)
                 return;
             const QString address = MachineAddress(machine.octet, *slave, DeviceKind::CPU);
             context.progress(QStringLiteral("Searching the projects"));
             ProjectFileEntries projects;
             if (!TIAV19Exists(projectFolder, machine.drawingNr, &projects))
                 return;
             const std::optional<ProjectFileEntry> project =
                 choose(context, title, QStringLiteral("project"), projects);
             // The chooser may have been open for a long time, so the register and the cancel flag
             // are asked again after it, before the PLC is probed or TIA Portal is touched.
             if (!project || !stillStored(store, machine) || context.isCancelled())
                 return;
             context.progress(QStringLiteral("Probing the PLC at ") + address);
             const bool online = probe(address);
             context.progress(QStringLiteral("Opening in TIA Portal"));
             // Handed to the toolbox so that it can ask about a cancel during its work. It refers
             // to the job's context and is valid only while this job runs.
             const auto abandoned = [&context] {
                 return context.isCancelled();
             };
             // Without an answer from the PLC the interface and the address are passed empty, and
             // the same call serves both cases.
             const bool opened =
                 online ? toolbox->OpenOnline(project->path, PgPcInterface, address, abandoned)
                        : toolbox->OpenOnline(project->path, QString(), QString(), abandoned);
             if (opened)
                 context.tell(
                     {Notice::Kind::Done, title,
                      QStringLiteral("Opened %1 in TIA Portal%2")
                          .arg(QDir::toNativeSeparators(project->path),
                               online ? QStringLiteral(", online at ") + address : QString())});
         }});
}

// Starts one job for each selected machine, so one machine's chooser or failure belongs to its own
// job. An empty selection starts nothing.
void ProjectActions::OpenTIADataSiemens() const
{
    const QString projectFolder = m_projectFolder();
    const Machines machines = m_selection();
    // Only a retrieve for a single machine asks for the foreground; with two or more machines
    // selected each job passes false.
    const bool inForeground = machines.size() == 1;
    for (const Machine& machine : machines) {
        const QString title = QStringLiteral("Retrieve ") + machine.label();
        m_runner.start(
            {title, QStringLiteral("retrieve:") + machine.drawingNr,
             [title, machine, inForeground, projectFolder, store = m_store,
              toolbox = m_toolbox](JobContext& context) {
                 context.progress(QStringLiteral("Searching the archives"));
                 ProjectFileEntries archives;
                 if (!TIAV19ZAPExists(projectFolder, machine.drawingNr, &archives))
                     return;
                 const QString machineFolder =
                     joinFolder(projectFolder, machineFolderName(machine.drawingNr, machine.name));
                 const QString plcFolder = machineFolder + QStringLiteral("/PLC");
                 // Shared by the two ways the folder can fail. With an empty reason the message
                 // ends after "cannot be created"; otherwise the reason follows a colon.
                 const auto folderFailed = [&context, &machineFolder](const QString& why) {
                     context.tell(
                         {Notice::Kind::Error, QStringLiteral("Error retrieving archive"),
                          QStringLiteral("The folder %1 cannot be created%2")
                              .arg(QDir::fromNativeSeparators(machineFolder),
                                   why.isEmpty() ? QString() : QStringLiteral(": ") + why)});
                 };
                 // Tested before the chooser opens, so the user is not asked to pick an archive
                 // for a machine whose folder name cannot be used.
                 if (const std::optional<QString> problem =
                         machineFolderProblem(machine.drawingNr, machine.name)) {
                     folderFailed(*problem);
                     return;
                 }
                 const std::optional<ProjectFileEntry> archive =
                     choose(context, title, QStringLiteral("archive"), archives);
                 if (!archive || !stillStored(store, machine) || context.isCancelled())
                     return;
                 // Made only once an archive was chosen: a cancelled chooser leaves no folder.
                 if (!QDir().mkpath(plcFolder) || !QFileInfo(plcFolder).isDir()) {
                     // mkpath() tells only success or failure, so there is no reason to add to the
                     // message.
                     folderFailed(QString());
                     return;
                 }
                 context.progress(QStringLiteral("Retrieving in TIA Portal"));
                 // The confirmation depends on the result: when OpenArchive returns false, no
                 // message is given here.
                 if (toolbox->OpenArchive(archive->path, plcFolder, machine.drawingNr, inForeground,
                                          [&context] { return context.isCancelled(); }))
                     context.tell(
                         {Notice::Kind::Done, title,
                          QStringLiteral("Retrieved %1 to %2")
                              .arg(machine.drawingNr, QDir::toNativeSeparators(plcFolder))});
             }});
    }
}

namespace {

// The work of one archive job. It takes everything as arguments, because it runs from a lambda
// that holds copies rather than the ProjectActions object.
void archiveOne(JobContext& context, const QString& title, const Machine& machine,
                const QString& projectFolder, const QString& archiveFolder,
                const MachineStore& store, const KestoToolBoxTia& toolbox)
{
    context.progress(QStringLiteral("Searching the projects"));
    ProjectFileEntries projects;
    if (!TIAV19Exists(projectFolder, machine.drawingNr, &projects))
        return;
    const std::optional<ProjectFileEntry> project =
        ProjectActions::choose(context, title, QStringLiteral("project"), projects);
    if (!project || !stillStored(store, machine) || context.isCancelled())
        return;
    context.progress(QStringLiteral("Archiving in TIA Portal"));
    // A failure in the toolbox becomes an error box naming the project path, so it ends this
    // machine's job with a message and does not leave the function.
    try {
        const QString archive =
            toolbox.ArchiveProject(project->path, archiveFolder, machine.drawingNr,
                                   [&context] { return context.isCancelled(); });
        // An empty path means that no archive was reported, and then nothing is confirmed.
        if (!archive.isEmpty())
            context.tell({Notice::Kind::Done, title,
                          QStringLiteral("Archived %1 to %2")
                              .arg(machine.drawingNr, QDir::toNativeSeparators(archive))});
    } catch (const std::exception& failure) {
        context.tell({Notice::Kind::Error, QStringLiteral("Error archiving project"),
                      QStringLiteral("Failed to archive %1\n\n%2")
                          .arg(project->path, QString::fromUtf8(failure.what()))});
    }
}

} // namespace

void ProjectActions::ArchiveProject() const
{
    const QString projectFolder = m_projectFolder();
    const QString archiveFolder = joinFolder(projectFolder, ArchiveFolderName);
    // Used both for the running check and for starting the job. The two must give the same key, or
    // a machine being archived would not be recognised as busy.
    const auto keyOf = [](const Machine& machine) -> QString {
        return QStringLiteral("archive:") + machine.drawingNr;
    };
    // Machines whose archive job is still running are dropped first. If none remain, the action
    // ends before the information box, which would otherwise announce work that is not started.
    Machines idle;
    for (const Machine& machine : m_selection()) {
        if (!m_runner.isRunning(keyOf(machine)))
            idle.append(machine);
    }
    if (idle.isEmpty())
        return;
    // Said before the jobs start, so that their own boxes never come under it.
    QString shown = archiveFolder;
    // replace() changes the copy in place, so the box shows forward slashes while archiveFolder
    // goes to the jobs as joinFolder made it.
    ui::showInformation(m_window, QStringLiteral("Archiving busy"),
                        QStringLiteral("All selected Projects are being archived to ") +
                            shown.replace(QLatin1Char('\\'), QLatin1Char('/')));
    for (const Machine& machine : idle) {
        const QString title = QStringLiteral("Archive ") + machine.label();
        m_runner.start({title, keyOf(machine),
                        [title, machine, projectFolder, archiveFolder, store = m_store,
                         toolbox = m_toolbox](JobContext& context) {
                            archiveOne(context, title, machine, projectFolder, archiveFolder, store,
                                       *toolbox);
                        }});
    }
}
