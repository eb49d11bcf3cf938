#pragma once

#include "Scripting.h"
#include "WindowErrors.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QTemporaryDir;
class QWidget;
class TiaOpennessToolBox;

// Opens, retrieves and archives TIA Portal projects through the scripting library. Keeps no
// state between calls; OpenArchive and ArchiveProject may run on several threads at once.
class KestoToolBoxTia
{
public:
    using Wait = std::function<void(std::chrono::milliseconds)>;
    // Whether the caller gave the work up meanwhile: a portal call cannot be interrupted, so
    // the work asks after each one, closes the portal it opened and reports nothing.
    using Abandoned = std::function<bool()>;
    static constexpr std::chrono::milliseconds StartWait{1000};

    // tempDir: the program's TempDir. context: the object on whose thread error boxes are
    // shown (the main window); a box asked for after it has gone is dropped. Without a
    // context, boxes are shown on the calling thread. parent: the boxes' parent window, which
    // must live as long as the context.
    KestoToolBoxTia(tia::scripting::Library& library, QString tempDir, QObject* context = nullptr,
                    QWidget* parent = nullptr, Wait wait = sleep);

    // Whether the project is open in TIA Portal; a failure is an error box with the reason.
    bool OpenOnline(const QString& ProjectPath, const QString& pgInterface = QString(),
                    const QString& adres = QString(), const Abandoned& abandoned = {}) const;
    // Whether the copy was saved. A failure is an error box with the reason; the portal it
    // opened is closed, not left without a window.
    bool OpenArchive(const QString& archive, const QString& SavePath, const QString& DrawingNr,
                     bool InForeground = true, const Abandoned& abandoned = {}) const;
    // An archive of that name is kept, renamed to ArchiveName_<its modification time,
    // yyyy-MM-dd_HHmmss>.zapNN beside it. Failures go to the caller as tia::Error, after the
    // portal has been closed and a kept archive given its name back.
    // Abandoned before the archive is written, it writes none (the portal is closed, a kept
    // archive given its name back) and returns quietly. Returns the archive written, empty
    // when abandoned.
    QString ArchiveProject(const QString& ProjectPath, const QString& ArchivePath,
                           const QString& ArchiveName, const Abandoned& abandoned = {}) const;
    // Makes project SaveAsName in SaveAsPath from a standard project or archive and renames
    // its devices to SaveAsName through `openness`, moving their nodes to the subnet Ipadres
    // when it is given. TIA Portal stays open with the copy. Failures go to the caller as
    // tia::Error. Abandoned while the standard opens, it closes the portal and copies nothing.
    void CopyKestoStandaard(TiaOpennessToolBox& openness, const QString& archive,
                            const QString& SaveAsPath, const QString& SaveAsName,
                            const QString& Ipadres = QString(),
                            const Abandoned& abandoned = {}) const;

    // Fails when the standard lies in the folder SaveAsName of SaveAsPath, which the copy
    // removes first.
    static void requireStandardOutsideTarget(const QString& archive, const QString& SaveAsPath,
                                             const QString& SaveAsName);
    // "19.0" for a path ending in .ap19 or .zap19.
    static QString versionOf(const QString& path);
    // The form the library is handed: every "/" as "\".
    static QString libraryPath(const QString& path);

    const tia::scripting::Enums::PortalMode portal_mode_gui =
        tia::scripting::Enums::PortalMode::WithGraphicalUserInterface;
    const tia::scripting::Enums::PortalMode portal_mode_Background =
        tia::scripting::Enums::PortalMode::WithoutGraphicalUserInterface;
    const QString version = QStringLiteral("19.0");

private:
    static void sleep(std::chrono::milliseconds duration);
    // A folder of its own under TempDir, so concurrent retrievals of projects with the same
    // stored name cannot replace each other's; removed with the object.
    std::unique_ptr<QTemporaryDir> retrievalFolder() const;
    // Retrieves `archive` (".zap" anywhere in the path) into target, or opens it as a project
    // (".ap"); anything else is a failure.
    static std::shared_ptr<tia::scripting::Project>
    retrieveOrOpen(tia::scripting::Portal& portal, const QString& archive, const QString& target);

    tia::scripting::Library& m_library;
    QString m_tempDir;
    WindowErrors m_errors;
    Wait m_wait;
};
