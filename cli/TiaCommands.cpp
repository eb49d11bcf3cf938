#include "TiaCommands.h"

#include <QCoreApplication>
#include <QDir>

#include <stdexcept>

namespace {

QString temporaryFolderPattern(const QString& TempDir)
{
    QDir().mkpath(TempDir);
    return TempDir + QStringLiteral("/dorvik-cli-XXXXXX");
}

} // namespace

TiaCommandBackend::TiaCommandBackend(const CliContext& context)
    : tempDir(temporaryFolderPattern(context.paths.TempDir))
{
    QString error;
    // dorvik-cli's bundle is its own folder, where the build and the package put the backend.
    if (!tia::loadTiaBackend(QCoreApplication::applicationDirPath(), &error))
        throw std::runtime_error(error.toStdString());
    if (!tempDir.isValid())
        throw std::runtime_error(
            QStringLiteral("cannot create a temporary folder in %1: %2")
                .arg(QDir::toNativeSeparators(context.paths.TempDir), tempDir.errorString())
                .toStdString());
    backend = tia::backend();
}

ErrorBoxWatch::ErrorBoxWatch() : m_next(ui::dialogs())
{
    ui::setDialogs(this);
}

ErrorBoxWatch::~ErrorBoxWatch()
{
    ui::setDialogs(&m_next);
}

void ErrorBoxWatch::message(QWidget* parent, ui::MessageKind kind, const QString& title,
                            const QString& text)
{
    if (kind == ui::MessageKind::Error)
        m_errorShown = true;
    m_next.message(parent, kind, title, text);
}

bool ErrorBoxWatch::question(QWidget* parent, const QString& title, const QString& text)
{
    return m_next.question(parent, title, text);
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
