/*
 * Sets up what a tia command needs before its work starts, and watches the dialogs while it runs.
 * The backend's constructor makes the temporary folder, loads the backend and throws when either
 * fails. The watch puts itself in front of the dialogs in use and hands its calls on to them.
 */
#include "TiaCommands.h"

#include "platform/OwnFolders.h"

#include <QCoreApplication>
#include <QDir>

#include <stdexcept>

namespace {

// Beside the window's retrievals when this user has a TempDir of their own; else straight
// under the temp folder, where QTemporaryDir's folder is private as well.
QString temporaryFolderParent(const QString& TempDir)
{
    return platform::makeOwnFolder(TempDir) ? TempDir : QDir::tempPath();
}

} // namespace

// The folder is made before the body runs; if the body throws, tempDir's destructor removes it
// again. QTemporaryDir replaces XXXXXX with random characters, so commands running side by side do
// not share a folder.
TiaCommandBackend::TiaCommandBackend(const CliContext& context)
    : tempDir(temporaryFolderParent(context.paths.TempDir) + QStringLiteral("/dorvik-cli-XXXXXX"))
{
    QString error;
    // dorvik-cli's bundle is its own folder, where the build and the package put the backend.
    if (!tia::loadTiaBackend(QCoreApplication::applicationDirPath(), &error))
        throw std::runtime_error(error.toStdString());
    if (!tempDir.isValid())
        throw std::runtime_error(
            QStringLiteral("cannot create a temporary folder in %1: %2")
                .arg(QDir::toNativeSeparators(temporaryFolderParent(context.paths.TempDir)),
                     tempDir.errorString())
                .toStdString());
    backend = tia::backend();
}

// m_next must be read before setDialogs replaces the dialogs, or the watch would pass calls to
// itself without end.
ErrorBoxWatch::ErrorBoxWatch() : m_next(ui::dialogs())
{
    ui::setDialogs(this);
}

// Puts the former dialogs back, so nested watches must end in reverse order.
ErrorBoxWatch::~ErrorBoxWatch()
{
    ui::setDialogs(&m_next);
}

void ErrorBoxWatch::message(QWidget* parent, ui::MessageKind kind, const QString& title,
                            const QString& text)
{
    // Stays set once raised: a later information box does not clear it.
    if (kind == ui::MessageKind::Error)
        m_errorShown = true;
    m_next.message(parent, kind, title, text);
}

bool ErrorBoxWatch::question(QWidget* parent, const QString& title, const QString& text,
                             ui::DefaultAnswer defaultAnswer)
{
    return m_next.question(parent, title, text, defaultAnswer);
}

QString ErrorBoxWatch::openFileName(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& filter)
{
    return m_next.openFileName(parent, title, folder, filter);
}

QString ErrorBoxWatch::saveFileName(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& filter)
{
    return m_next.saveFileName(parent, title, folder, filter);
}

QString ErrorBoxWatch::folderName(QWidget* parent, const QString& title, const QString& folder)
{
    return m_next.folderName(parent, title, folder);
}
