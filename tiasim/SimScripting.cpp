/*
 * Implements the scripting library on top of the registry. openPortal() starts a portal,
 * ScriptingPortal opens projects from project or archive files, and ScriptingProject saves,
 * archives, closes or deletes them and lists their PLCs. Portal and project calls first check that
 * the portal runs and is still attached, and project calls also that the project is open. The
 * objects share PortalState, OpenProject and Cpu by pointer, so an end or a change made through
 * one shows in the others. Files are written before the state in memory follows, so a write that
 * throws leaves that state as it was.
 */
#include "SimScripting.h"

#include "SimFiles.h"
#include "SimJournal.h"
#include "SimProjectJson.h"

#include <QDir>

namespace tiasim {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Going online only changes the shared Cpu, so the result outlives this object and shows in other
// objects made for the same CPU.
class ScriptingPlc final : public scripting::Plc
{
public:
    ScriptingPlc(std::shared_ptr<PortalState> portal, std::shared_ptr<Cpu> cpu)
        : m_portal(std::move(portal)), m_cpu(std::move(cpu))
    {}

    void go_online(const QString& mode, const QString& pci_interface,
                   const QString& ip_address) override
    {
        // Taken here already because the journal arguments read the CPU's name before journaled()
        // is entered. The mutex is recursive, so code further in may lock it again on this thread.
        Lock lock(simMutex());
        journaled(QStringLiteral("go_online"), QStringLiteral("plc ") + m_cpu->name,
                  {{QStringLiteral("mode"), mode},
                   {QStringLiteral("pci_interface"), pci_interface},
                   {QStringLiteral("ip_address"), ip_address}},
                  [&] {
                      if (!m_portal->running)
                          throw tia::Error(QStringLiteral("TIA Portal has been closed"));
                      // Arguments are checked before the CPU is tried, so an empty address is
                      // reported as such even when the CPU would not answer. The mode is journaled
                      // but not checked.
                      if (pci_interface.isEmpty() || ip_address.isEmpty())
                          throw tia::Error(QStringLiteral("Going online needs a PG/PC interface "
                                                          "and an address"));
                      if (!m_cpu->answers)
                          throw tia::Error(QStringLiteral("No PLC answers at %1 through %2")
                                               .arg(ip_address, pci_interface));
                      m_cpu->online = true;
                  });
    }

private:
    std::shared_ptr<PortalState> m_portal;
    std::shared_ptr<Cpu> m_cpu;
};

// Checks the format before the content, so a file of another kind is refused by name instead of
// failing somewhere inside. A missing format is refused too. The source serves for messages.
std::shared_ptr<SimProject> readProject(const QJsonObject& json, const QString& format,
                                        const QString& version, const QString& source)
{
    if (json.value(QLatin1String("format")).toString() != format)
        throw tia::Error(QStringLiteral("%1 is not a %2 file").arg(source, format));
    return projectFromJson(json, version, source);
}

void requireFolder(const QString& path)
{
    if (!QFileInfo(path).isDir())
        throw tia::Error(QStringLiteral("The folder %1 does not exist").arg(path));
}

// Hidden and system entries count as content. Without those flags a folder with only hidden files
// would pass as empty, and a project would be written in among them.
bool isEmptyFolder(const QString& path)
{
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                              QDir::System);
}

} // namespace

std::shared_ptr<scripting::Portal> openPortal(PortalMode mode, const QString& version)
{
    return journaled(
        QStringLiteral("open_portal"), QStringLiteral("library"),
        {{QStringLiteral("portal_mode"), modeName(mode)}, {QStringLiteral("version"), version}},
        [&]() -> std::shared_ptr<scripting::Portal> {
            // The result is not used. The call stands before start(), so if it throws for a
            // version, no portal is registered.
            majorVersion(version);
            return std::make_shared<ScriptingPortal>(Registry::instance().start(mode, version));
        });
}

// Portal ---------------------------------------------------------------------------------------

QString ScriptingPortal::on() const
{
    return QStringLiteral("portal %1").arg(m_state->id);
}

// A closed portal is reported as closed even if it was detached before. A detached one may still
// be running for the Openness side.
void ScriptingPortal::checkUsable() const
{
    if (!m_state->running)
        throw tia::Error(QStringLiteral("TIA Portal has been closed"));
    if (!m_state->scriptingAttached)
        throw tia::Error(QStringLiteral("The portal has been detached"));
}

std::shared_ptr<scripting::Project> ScriptingPortal::open_project(const QString& project_file_path)
{
    return journaled(QStringLiteral("open_project"), on(),
                     {{QStringLiteral("project_file_path"), project_file_path}},
                     [&]() -> std::shared_ptr<scripting::Project> {
                         checkUsable();
                         const QString path = fromLibraryPath(project_file_path);
                         checkVersionedFile(path, QStringLiteral(".ap"), m_state->version);
                         // The requested failures are part of the project file, so it has to be
                         // read before failIfAsked() can tell. Both come before Registry::open(),
                         // so a failed call leaves no project in the portal.
                         auto model =
                             readProject(readJsonFile(path), ProjectFormat, m_state->version, path);
                         model->failIfAsked(QStringLiteral("open_project"));
                         return std::make_shared<ScriptingProject>(
                             m_state, Registry::instance().open(*m_state, model, path));
                     });
}

// Checks the archive completely before it touches the target folder, so a bad archive cannot cost
// an existing project. The unpacked project is written to its own folder and then opened from
// there.
std::shared_ptr<scripting::Project>
ScriptingPortal::retrieve_archive(const QString& archive_file_path,
                                  const QString& target_directory_path,
                                  bool delete_existing_project)
{
    return journaled(
        QStringLiteral("retrieve_archive"), on(),
        {{QStringLiteral("archive_file_path"), archive_file_path},
         {QStringLiteral("target_directory_path"), target_directory_path},
         {QStringLiteral("delete_existing_project"), delete_existing_project}},
        [&]() -> std::shared_ptr<scripting::Project> {
            checkUsable();
            const QString path = fromLibraryPath(archive_file_path);
            checkVersionedFile(path, QStringLiteral(".zap"), m_state->version);
            const QJsonObject archive = readJsonFile(path);
            if (archive.value(QLatin1String("format")).toString() != ArchiveFormat)
                throw tia::Error(QStringLiteral("%1 is not a %2 file").arg(path, ArchiveFormat));
            auto model = readProject(archive.value(QLatin1String("project")).toObject(),
                                     ProjectFormat, m_state->version, path);
            model->failIfAsked(QStringLiteral("retrieve_archive"));
            // The name comes from the archive and becomes both a folder and a file name below. It
            // must be checked before any path is built from it, since that folder may be removed
            // with all its content.
            checkName(model->name, QStringLiteral("project"));

            const QString target = fromLibraryPath(target_directory_path);
            requireFolder(target);
            const QString folder = target + QLatin1Char('/') + model->name;
            // An empty folder of that name is used as it is, without delete_existing_project. With
            // the flag, a filled folder goes completely, not just its project file.
            if (QFileInfo::exists(folder) && !isEmptyFolder(folder)) {
                if (!delete_existing_project)
                    throw tia::Error(
                        QStringLiteral("The project folder %1 exists already").arg(folder));
                if (!QDir(folder).removeRecursively())
                    throw tia::Error(
                        QStringLiteral("The project folder %1 cannot be removed").arg(folder));
            }
            if (!QDir().mkpath(folder))
                throw tia::Error(QStringLiteral("The folder %1 cannot be created").arg(folder));
            // A project "Line" ends up in Line/Line.apNN below the target. delete_project() relies
            // on this match of folder and file name to recognise a project's own folder.
            const QString file = folder + QLatin1Char('/') + model->name + QStringLiteral(".ap") +
                                 majorVersion(m_state->version);
            writeJsonFile(file, projectToJson(*model));
            return std::make_shared<ScriptingProject>(
                m_state, Registry::instance().open(*m_state, model, file));
        });
}

void ScriptingPortal::detach()
{
    journaled(QStringLiteral("detach"), on(), {}, [&] {
        checkUsable();
        // Only the flag changes. The portal stays in the registry with its projects, so Openness
        // still lists it, while scripting calls on it, a second detach() included, now throw.
        m_state->scriptingAttached = false;
    });
}

void ScriptingPortal::close_portal()
{
    journaled(QStringLiteral("close_portal"), on(), {}, [&] {
        checkUsable();
        // end() also marks the portal's projects as closed, so ScriptingProject objects still held
        // by a caller throw from use(). Nothing is saved on the way.
        Registry::instance().end(*m_state);
    });
}

// Project --------------------------------------------------------------------------------------

QString ScriptingProject::on() const
{
    return QStringLiteral("project %1").arg(m_project->id);
}

// The gate that project calls pass before doing anything. The failure asked for by the project
// file comes last, so it shows only when the project is otherwise usable. The call name must match
// the key used in the file, for example "delete" for delete_project().
SimProject& ScriptingProject::use(const QString& call) const
{
    if (!m_portal->running)
        throw tia::Error(QStringLiteral("TIA Portal has been closed"));
    if (!m_portal->scriptingAttached)
        throw tia::Error(QStringLiteral("The portal has been detached"));
    if (!m_project->open)
        throw tia::Error(QStringLiteral("The project has been closed"));
    m_project->model->failIfAsked(call);
    return *m_project->model;
}

// The flag tells other holders of the same OpenProject, and leaving the list hides the project
// from Openness. Callers do this as their last step, when nothing can fail any more.
void ScriptingProject::closeProject()
{
    m_project->open = false;
    m_portal->projects.removeOne(m_project);
}

QString ScriptingProject::get_property(const QString& name)
{
    return journaled(QStringLiteral("get_property"), on(), {{QStringLiteral("name"), name}}, [&] {
        SimProject& project = use(QStringLiteral("get_property"));
        // Paths are kept with "/" inside the simulator and converted only on the way out, so on
        // Windows C:/p/Line.ap19 is returned with backslashes.
        if (name == QLatin1String("Path"))
            return QDir::toNativeSeparators(m_project->model->filePath);
        if (name == QLatin1String("Name"))
            return project.name;
        throw tia::Error(QStringLiteral("The project has no property %1").arg(name));
    });
}

void ScriptingProject::open_network_editor()
{
    journaled(QStringLiteral("open_network_editor"), on(), {}, [&] {
        // Called for its checks alone; the project itself is not needed.
        use(QStringLiteral("open_network_editor"));
        if (m_portal->mode != PortalMode::WithGraphicalUserInterface)
            throw tia::Error(
                QStringLiteral("The network editor needs TIA Portal with its user interface"));
    });
}

QString ScriptingProject::save_as(const QString& target_directory_path, const QString& project_name)
{
    return journaled(
        QStringLiteral("save_as"), on(),
        {{QStringLiteral("target_directory_path"), target_directory_path},
         {QStringLiteral("project_name"), project_name}},
        [&] {
            SimProject& project = use(QStringLiteral("save_as"));
            checkName(project_name, QStringLiteral("project"));
            const QString folder =
                fromLibraryPath(target_directory_path) + QLatin1Char('/') + project_name;
            // There is no flag to replace a filled folder here, so saving under the current name
            // into the same parent folder is refused as well.
            if (QFileInfo::exists(folder) && !isEmptyFolder(folder))
                throw tia::Error(
                    QStringLiteral("The folder %1 exists and is not empty").arg(folder));
            if (!QDir().mkpath(folder))
                throw tia::Error(QStringLiteral("The folder %1 cannot be created").arg(folder));
            const QString file = folder + QLatin1Char('/') + project_name + QStringLiteral(".ap") +
                                 majorVersion(m_portal->version);
            // The new name goes into the JSON first and into the model only after writing, so a
            // failed write leaves the open project with its old name and path.
            QJsonObject json = projectToJson(project);
            json.insert(QStringLiteral("name"), project_name);
            writeJsonFile(file, json);
            project.name = project_name;
            project.state->modified = false;
            // From here on the open project is the new one: save() writes to this file, and the
            // earlier file stays as it was last saved.
            m_project->model->filePath = file;
            return QDir::toNativeSeparators(file);
        });
}

void ScriptingProject::save()
{
    journaled(QStringLiteral("save"), on(), {}, [&] {
        SimProject& project = use(QStringLiteral("save"));
        // Writes to the path set by opening or by the last save_as(). The modified flag is cleared
        // only afterwards, so after a write that throws, archive() still sees the changes as
        // unsaved.
        writeJsonFile(m_project->model->filePath, projectToJson(project));
        project.state->modified = false;
    });
}

void ScriptingProject::close()
{
    journaled(QStringLiteral("close"), on(), {}, [&] {
        // Unsaved changes are neither written nor reported; they go with the model.
        use(QStringLiteral("close"));
        closeProject();
    });
}

void ScriptingProject::delete_project()
{
    journaled(QStringLiteral("delete"), on(), {}, [&] {
        use(QStringLiteral("delete"));
        // For Line/Line.ap19 the folder and the base name are both "Line", so the whole folder is
        // removed. For Projects/Line.ap19 they differ, and only the file goes. The complete base
        // name drops just the last suffix, so a project called "Line.2" still matches its folder.
        const QFileInfo file(m_project->model->filePath);
        // The project's own folder goes with it; any other folder keeps everything else.
        const bool ownFolder = file.dir().dirName() == file.completeBaseName();
        const bool removed =
            ownFolder ? file.dir().removeRecursively() : QFile::remove(file.filePath());
        // The project is closed only once its files are gone, so after a failure it stays open and
        // the call can be repeated. A folder may by then have lost part of its content.
        if (!removed)
            throw tia::Error(
                QStringLiteral("The project %1 cannot be deleted").arg(file.filePath()));
        closeProject();
    });
}

QString ScriptingProject::archive(const QString& target_directory_path, const QString& archive_name,
                                  bool delete_existing_archive)
{
    return journaled(
        QStringLiteral("archive"), on(),
        {{QStringLiteral("target_directory_path"), target_directory_path},
         {QStringLiteral("archive_name"), archive_name},
         {QStringLiteral("delete_existing_archive"), delete_existing_archive}},
        [&] {
            SimProject& project = use(QStringLiteral("archive"));
            // The archive is made from the model in memory, so refusing unsaved changes keeps it
            // from holding a state that was never saved to the project file.
            if (project.state->modified)
                throw tia::Error(QStringLiteral("The project has changes that are not saved"));
            checkName(archive_name, QStringLiteral("archive"));
            const QString folder = fromLibraryPath(target_directory_path);
            requireFolder(folder);
            const QString file = folder + QLatin1Char('/') + archive_name + QStringLiteral(".zap") +
                                 majorVersion(m_portal->version);
            if (QFileInfo::exists(file)) {
                if (!delete_existing_archive)
                    throw tia::Error(QStringLiteral("The archive %1 exists already").arg(file));
                if (!QFile::remove(file))
                    throw tia::Error(QStringLiteral("The archive %1 cannot be replaced").arg(file));
            }
            // The project is nested whole, with the archive's own format beside it.
            // retrieve_archive() checks both formats, the outer one first, before it unpacks.
            writeJsonFile(file, {{QStringLiteral("format"), ArchiveFormat},
                                 {QStringLiteral("project"), projectToJson(project)}});
            return QDir::toNativeSeparators(file);
        });
}

QList<std::shared_ptr<scripting::Plc>> ScriptingProject::get_plcs()
{
    return journaled(QStringLiteral("get_plcs"), on(), {}, [&] {
        const SimProject& project = use(QStringLiteral("get_plcs"));
        QList<std::shared_ptr<scripting::Plc>> plcs;
        // Looks at the items directly under each device, and those without a Cpu are passed over.
        // Each call makes new ScriptingPlc objects, but they share the Cpu, so a PLC that went
        // online earlier is still online in the new list.
        for (const auto& device : project.allDevices())
            for (const auto& item : device->items)
                if (item->cpu)
                    plcs.append(std::make_shared<ScriptingPlc>(m_portal, item->cpu));
        return plcs;
    });
}

} // namespace tiasim
