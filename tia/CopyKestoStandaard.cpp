// KestoToolBoxTia's copy of a standard project; the rest of the toolbox is in
// KestoToolBoxTia.cpp.
#include "KestoToolBoxTia.h"
#include "TiaOpennessToolBox.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using tia::scripting::Portal;
using tia::scripting::Project;

namespace {

// The name becomes a folder in SaveAsPath that is removed first, so it must stay inside it.
void requireFolderName(const QString& SaveAsName)
{
    if (SaveAsName.isEmpty() || SaveAsName == QLatin1String(".") ||
        SaveAsName == QLatin1String("..") || SaveAsName.contains(QLatin1Char('/')) ||
        SaveAsName.contains(QLatin1Char('\\')))
        throw tia::Error(QStringLiteral("%1 is not a project name").arg(SaveAsName));
}

} // namespace

void KestoToolBoxTia::requireStandardOutsideTarget(const QString& archive,
                                                   const QString& SaveAsPath,
                                                   const QString& SaveAsName)
{
    // Links resolved, so a second way to the same folder is caught too.
    const auto realPath = [](const QString& path) {
        const QFileInfo file(QDir::fromNativeSeparators(path));
        const QString canonical = file.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
    };
    const QString target = realPath(SaveAsPath + QLatin1Char('/') + SaveAsName);
    if (realPath(archive).startsWith(target + QLatin1Char('/'), Qt::CaseInsensitive))
        throw tia::Error(
            QStringLiteral("The standard %1 lies in the folder %2, which the copy "
                           "replaces; choose another target folder or name")
                .arg(QDir::toNativeSeparators(archive), QDir::toNativeSeparators(target)));
}

void KestoToolBoxTia::CopyKestoStandaard(TiaOpennessToolBox& openness, const QString& archive,
                                         const QString& SaveAsPath, const QString& SaveAsName,
                                         const QString& Ipadres, const Abandoned& abandoned) const
{
    requireFolderName(SaveAsName);
    requireStandardOutsideTarget(archive, SaveAsPath, SaveAsName);
    m_wait(StartWait);
    QDir().mkpath(SaveAsPath);
    const bool isArchive = archive.contains(QLatin1String(".zap"));
    // Removed however this ends; the retrieved standard is needed only until it is copied.
    const std::unique_ptr<QTemporaryDir> target = isArchive ? retrievalFolder() : nullptr;

    const std::shared_ptr<Portal> portal = m_library.open_portal(portal_mode_gui, version);
    const std::shared_ptr<Project> project =
        retrieveOrOpen(*portal, archive, target ? target->path() : QString());
    // Given up while TIA Portal opened the standard: nothing is copied or replaced.
    if (abandoned && abandoned()) {
        portal->close_portal();
        return;
    }
    const QString standardPath = project->get_property(QStringLiteral("Path"));
    const QString oldDrawingNr = project->get_property(QStringLiteral("Name"));
    project->open_network_editor();

    QDir existing(SaveAsPath + QLatin1Char('/') + SaveAsName);
    if (existing.exists())
        existing.removeRecursively();
    project->save_as(libraryPath(SaveAsPath), SaveAsName);
    openness.TiaChangeDrawingNr(oldDrawingNr, SaveAsName, SaveAsName, Ipadres);
    project->save();
    portal->detach();

    if (isArchive) {
        // The retrieved standard is handed back as the library named it.
        const std::shared_ptr<Portal> cleaner =
            m_library.open_portal(portal_mode_Background, version);
        cleaner->open_project(standardPath)->delete_project();
        cleaner->close_portal();
    }
}
