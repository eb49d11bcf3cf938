/*
 * Drives TIA Portal through the scripting library to open, copy and archive projects. Each
 * operation waits, opens a portal of the version read from the path, works on the project, and
 * then either detaches the portal for the engineer or closes it. Between portal calls it asks
 * whether the caller has given up, and leaves by throwing GivenUp. On that or any failure after
 * the portal was opened, the handlers close it. OpenOnline and OpenArchive show failures in an
 * error box and return false, while ArchiveProject passes them to its caller.
 */
#include "KestoToolBoxTia.h"

#include "platform/OwnFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <thread>

using tia::scripting::Plc;
using tia::scripting::Portal;
using tia::scripting::Project;

// library is held by reference and must outlive this object. wait is called with StartWait at the
// start of each operation that opens a portal here.
KestoToolBoxTia::KestoToolBoxTia(tia::scripting::Library& library, QString tempDir,
                                 QObject* context, QWidget* parent, Wait wait)
    : m_library(library), m_tempDir(std::move(tempDir)), m_errors(context, parent),
      m_wait(std::move(wait))
{}

namespace {

// After a failure nobody is left to use the portal; a close that fails as well changes nothing.
void closeAfterFailure(Portal& portal)
{
    // Callers are inside a handler themselves. Letting an exception out of here would replace the
    // one they still have to report or rethrow.
    try {
        portal.close_portal();
    } catch (...) {
    }
}

// Moves an archive out of the way of a new one of the same name, to
// <name>_<its modification time>.zapNN beside it; returns where it went.
std::optional<QString> keepArchive(const QString& archive)
{
    const QFileInfo existing(archive);
    // An empty result tells the caller that there is no archive to give its name back.
    if (!existing.exists())
        return std::nullopt;
    // completeBaseName cuts only at the last dot, so Line.v2.zap19 becomes Line.v2_<time>.zap19
    // and keeps its full name and version.
    const QString kept = existing.path() + QLatin1Char('/') + existing.completeBaseName() +
                         QLatin1Char('_') +
                         existing.lastModified().toString(QStringLiteral("yyyy-MM-dd_HHmmss")) +
                         QLatin1Char('.') + existing.suffix();
    // An archive kept earlier is not replaced; the work fails instead, with both archives
    // untouched.
    if (QFileInfo::exists(kept))
        throw tia::Error(
            QStringLiteral("The archive %1 cannot be kept as %2, which exists already")
                .arg(QDir::toNativeSeparators(archive), QDir::toNativeSeparators(kept)));
    QFile file(archive);
    if (!file.rename(kept))
        throw tia::Error(QStringLiteral("The archive %1 cannot be kept as %2: %3")
                             .arg(QDir::toNativeSeparators(archive), QDir::toNativeSeparators(kept),
                                  file.errorString()));
    return kept;
}

// Thrown past the portal's steps once the caller has given the work up.
struct GivenUp
{
};

void stopWhenAbandoned(const KestoToolBoxTia::Abandoned& abandoned)
{
    // An empty function counts as not given up. GivenUp has no base class, so callers catch it by
    // name ahead of their catch (...), which would otherwise report it as a failure.
    if (abandoned && abandoned())
        throw GivenUp{};
}

// Called in a handler: the failure's line, then the reason TIA Portal or the system gave.
QString withReason(const QString& failure)
{
    // Rethrows the exception being handled to learn its type; with none active, this would end the
    // program. Anything that is not a std::exception, or has an empty text, leaves just the
    // failure's line.
    try {
        throw;
    } catch (const std::exception& error) {
        const QString reason = QString::fromUtf8(error.what());
        if (!reason.isEmpty())
            return failure + QStringLiteral("\n\n") + reason;
    } catch (...) {
    }
    return failure;
}

} // namespace

void KestoToolBoxTia::sleep(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

QString KestoToolBoxTia::versionOf(const QString& path)
{
    // Takes the last two characters unchecked, so the path must end in the version digits:
    // Line.zap18 gives "18.0".
    return path.right(2) + QStringLiteral(".0");
}

QString KestoToolBoxTia::libraryPath(const QString& path)
{
    // Replaces on every platform, unlike QDir::toNativeSeparators, which changes "/" only on
    // Windows.
    QString result = path;
    return result.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

bool KestoToolBoxTia::OpenOnline(const QString& ProjectPath, const QString& pgInterface,
                                 const QString& adres, const Abandoned& abandoned) const
{
    // The wait comes before the first question, so work given up during it opens no portal.
    m_wait(StartWait);
    std::shared_ptr<Portal> portal;
    try {
        stopWhenAbandoned(abandoned);
        portal = m_library.open_portal(portal_mode_gui, versionOf(ProjectPath));
        std::shared_ptr<Project> project = portal->open_project(libraryPath(ProjectPath));
        stopWhenAbandoned(abandoned);
        const QList<std::shared_ptr<Plc>> plcs = project->get_plcs();
        // Without a PLC, or when it cannot be reached, the project is shown offline.
        if (!pgInterface.isEmpty() && !adres.isEmpty() && !plcs.isEmpty()) {
            try {
                // Only the first PLC goes online. The exception is stopped here so that the
                // network editor still opens.
                plcs.first()->go_online(QStringLiteral("PN/IE"), pgInterface, adres);
            } catch (...) {
            }
        }
        // The last point at which giving up still closes the portal; after detach it is left to
        // the engineer.
        stopWhenAbandoned(abandoned);
        project->open_network_editor();
        portal->detach();
        return true;
    } catch (const GivenUp&) {
        // portal is null when the work was given up before opening one.
        if (portal)
            closeAfterFailure(*portal);
    } catch (...) {
        // A portal without the project would be left for the engineer to close.
        if (portal)
            closeAfterFailure(*portal);
        m_errors.show(QStringLiteral("Error Opening Tia project"),
                      withReason(QStringLiteral("Failed to open ") + ProjectPath));
    }
    return false;
}

std::unique_ptr<QTemporaryDir> KestoToolBoxTia::retrievalFolder() const
{
    if (!platform::makeOwnFolder(m_tempDir))
        throw tia::Error(QStringLiteral("%1 is not a folder of this user").arg(m_tempDir));
    // QTemporaryDir replaces XXXXXX with characters that make the name unique, and isValid tells
    // whether the folder could be created.
    auto folder = std::make_unique<QTemporaryDir>(m_tempDir + QStringLiteral("/retrieve-XXXXXX"));
    if (!folder->isValid())
        throw tia::Error(folder->errorString());
    return folder;
}

std::shared_ptr<Project> KestoToolBoxTia::retrieveOrOpen(Portal& portal, const QString& archive,
                                                         const QString& target)
{
    std::shared_ptr<Project> project;
    // Only an archive uses target; a project is opened where it lies, so OpenArchive passes an
    // empty target for it.
    if (archive.contains(QLatin1String(".zap")))
        project = portal.retrieve_archive(libraryPath(archive), libraryPath(target), true);
    else if (archive.contains(QLatin1String(".ap")))
        project = portal.open_project(libraryPath(archive));
    // Reached with an unknown extension, and also if the library hands back no project, so callers
    // can use the result without a null check.
    if (!project)
        throw tia::Error(QStringLiteral("Neither an archive nor a project: ") + archive);
    return project;
}

bool KestoToolBoxTia::OpenArchive(const QString& archive, const QString& SavePath,
                                  const QString& DrawingNr, bool InForeground,
                                  const Abandoned& abandoned) const
{
    m_wait(StartWait);
    QDir().mkpath(SavePath);
    std::shared_ptr<Portal> portal;
    try {
        stopWhenAbandoned(abandoned);
        // The retrieved project is needed only until it is saved as DrawingNr in SavePath.
        std::unique_ptr<QTemporaryDir> target =
            archive.contains(QLatin1String(".zap")) ? retrievalFolder() : nullptr;
        // In the foreground the engineer goes on working in this portal; in the background it is
        // used for the copy alone and closed below.
        portal = m_library.open_portal(InForeground ? portal_mode_gui : portal_mode_Background,
                                       versionOf(archive));
        const std::shared_ptr<Project> project =
            retrieveOrOpen(*portal, archive, target ? target->path() : QString());
        stopWhenAbandoned(abandoned);
        project->save_as(libraryPath(SavePath), DrawingNr);
        // Must follow save_as: until then the open project lies in this folder. For a plain
        // project there is no folder and this does nothing.
        target.reset();
        if (InForeground) {
            project->open_network_editor();
            portal->detach();
        } else {
            // Nobody sees a background portal, so the project and the portal are both closed here
            // instead of being detached.
            project->save();
            project->close();
            portal->close_portal();
        }
        return true;
    } catch (const GivenUp&) {
        if (portal)
            closeAfterFailure(*portal);
    } catch (...) {
        if (portal)
            closeAfterFailure(*portal);
        m_errors.show(QStringLiteral("Error retrieving archive"),
                      withReason(QStringLiteral("Failed to retrieve ") + archive));
    }
    return false;
}

QString KestoToolBoxTia::ArchiveProject(const QString& ProjectPath, const QString& ArchivePath,
                                        const QString& ArchiveName,
                                        const Abandoned& abandoned) const
{
    m_wait(StartWait);
    // No portal is open yet, so this returns directly instead of throwing GivenUp, which only the
    // handlers below would catch.
    if (abandoned && abandoned())
        return {};
    QDir().mkpath(ArchivePath);
    // Opened outside the try: if this throws, there is nothing to close, and the handlers can use
    // portal without a null check.
    std::shared_ptr<Portal> portal =
        m_library.open_portal(portal_mode_Background, versionOf(ProjectPath));
    try {
        stopWhenAbandoned(abandoned);
        std::shared_ptr<Project> project = portal->open_project(libraryPath(ProjectPath));
        stopWhenAbandoned(abandoned);
        // TIA Portal names the archive after the version of the portal that writes it.
        const QString archive = ArchivePath + QLatin1Char('/') + ArchiveName +
                                QStringLiteral(".zap") + ProjectPath.right(2);
        // Set aside only after the last question about giving up, so abandoned work leaves an
        // existing archive under its name. For Line.ap19 with ArchivePath D:/A and ArchiveName
        // 4711, the file concerned is D:/A/4711.zap19.
        const std::optional<QString> kept = keepArchive(archive);
        try {
            project->archive(libraryPath(ArchivePath), ArchiveName, false);
        } catch (...) {
            // Undone only if something was moved. The rethrow then reaches the outer handler,
            // which closes the portal.
            if (kept)
                QFile::rename(*kept, archive);
            throw;
        }
        project->save();
        project->close();
        portal->close_portal();
        return archive;
    } catch (const GivenUp&) {
        closeAfterFailure(*portal);
    } catch (...) {
        closeAfterFailure(*portal);
        // Passes on the original exception, as closeAfterFailure lets none of its own out.
        throw;
    }
    // Reached only after GivenUp: the empty path tells the caller that no archive was written.
    return {};
}
