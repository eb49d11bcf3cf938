#include "KestoToolBoxTia.h"

#include "TiaTempDir.h"

#include <QDir>
#include <QTemporaryDir>

#include <thread>

using tia::scripting::Plc;
using tia::scripting::Portal;
using tia::scripting::Project;

KestoToolBoxTia::KestoToolBoxTia(tia::scripting::Library& library, QString tempDir,
                                 QObject* context, QWidget* parent, Wait wait)
    : m_library(library), m_tempDir(std::move(tempDir)), m_errors(context, parent),
      m_wait(std::move(wait))
{}

void KestoToolBoxTia::sleep(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

QString KestoToolBoxTia::versionOf(const QString& path)
{
    return path.right(2) + QStringLiteral(".0");
}

QString KestoToolBoxTia::libraryPath(const QString& path)
{
    QString result = path;
    return result.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

void KestoToolBoxTia::OpenOnline(const QString& ProjectPath, const QString& pgInterface,
                                 const QString& adres) const
{
    m_wait(StartWait);
    try {
        std::shared_ptr<Portal> portal =
            m_library.open_portal(portal_mode_gui, versionOf(ProjectPath));
        std::shared_ptr<Project> project = portal->open_project(libraryPath(ProjectPath));
        const QList<std::shared_ptr<Plc>> plcs = project->get_plcs();
        // Without a PLC, or when it cannot be reached, the project is shown offline.
        if (!pgInterface.isEmpty() && !adres.isEmpty() && !plcs.isEmpty()) {
            try {
                plcs.first()->go_online(QStringLiteral("PN/IE"), pgInterface, adres);
            } catch (...) {
            }
        }
        project->open_network_editor();
        portal->detach();
    } catch (...) {
        m_errors.show(QStringLiteral("Error Opening Tia project"),
                      ProjectPath + QStringLiteral("Failed to open"));
    }
}

std::unique_ptr<QTemporaryDir> KestoToolBoxTia::retrievalFolder() const
{
    if (!tia::makeOwnFolder(m_tempDir))
        throw tia::Error(QStringLiteral("%1 is not a folder of this user").arg(m_tempDir));
    auto folder = std::make_unique<QTemporaryDir>(m_tempDir + QStringLiteral("/retrieve-XXXXXX"));
    if (!folder->isValid())
        throw tia::Error(folder->errorString());
    return folder;
}

std::shared_ptr<Project> KestoToolBoxTia::retrieveOrOpen(Portal& portal, const QString& archive,
                                                         const QString& target)
{
    std::shared_ptr<Project> project;
    if (archive.contains(QLatin1String(".zap")))
        project = portal.retrieve_archive(libraryPath(archive), libraryPath(target), true);
    else if (archive.contains(QLatin1String(".ap")))
        project = portal.open_project(libraryPath(archive));
    if (!project)
        throw tia::Error(QStringLiteral("Neither an archive nor a project: ") + archive);
    return project;
}

void KestoToolBoxTia::OpenArchive(const QString& archive, const QString& SavePath,
                                  const QString& DrawingNr, bool InForeground) const
{
    m_wait(StartWait);
    QDir().mkpath(SavePath);
    try {
        // The retrieved project is needed only until it is saved as DrawingNr in SavePath.
        std::unique_ptr<QTemporaryDir> target =
            archive.contains(QLatin1String(".zap")) ? retrievalFolder() : nullptr;
        std::shared_ptr<Portal> portal = m_library.open_portal(
            InForeground ? portal_mode_gui : portal_mode_Background, versionOf(archive));
        const std::shared_ptr<Project> project =
            retrieveOrOpen(*portal, archive, target ? target->path() : QString());
        project->save_as(libraryPath(SavePath), DrawingNr);
        target.reset();
        if (InForeground) {
            project->open_network_editor();
            portal->detach();
        } else {
            project->save();
            project->close();
            portal->close_portal();
        }
    } catch (...) {
        m_errors.show(QStringLiteral("Error retrieving archive"),
                      QStringLiteral("Failed to retrieve ") + archive);
    }
}

void KestoToolBoxTia::ArchiveProject(const QString& ProjectPath, const QString& ArchivePath,
                                     const QString& ArchiveName) const
{
    m_wait(StartWait);
    QDir().mkpath(ArchivePath);
    std::shared_ptr<Portal> portal =
        m_library.open_portal(portal_mode_Background, versionOf(ProjectPath));
    std::shared_ptr<Project> project = portal->open_project(libraryPath(ProjectPath));
    project->archive(libraryPath(ArchivePath), ArchiveName, true);
    project->save();
    project->close();
    portal->close_portal();
}
