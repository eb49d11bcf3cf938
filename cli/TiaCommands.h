#pragma once

#include "CliCommand.h"
#include "tia/TiaBackend.h"
#include "ui/Dialogs.h"

#include <QTemporaryDir>

#include <atomic>

// What the tia commands share: the backend loaded from beside dorvik-cli, as start-up loads it
// from the bundle, and a temporary folder of their own.
struct TiaCommandBackend
{
    explicit TiaCommandBackend(const CliContext& context);

    const tia::Backend* backend = nullptr;
    // Under the program's TempDir, removed when the command ends, so a window retrieving at
    // the same time keeps its files.
    QTemporaryDir tempDir;
};

// Passes every box on to the dialogs in use and notes whether one was an error, so that a
// failure the toolbox shows as a box ends the command with exit status 1.
class ErrorBoxWatch final : public ui::Dialogs
{
public:
    ErrorBoxWatch();
    ~ErrorBoxWatch() override;
    ErrorBoxWatch(const ErrorBoxWatch&) = delete;
    ErrorBoxWatch& operator=(const ErrorBoxWatch&) = delete;

    int exitStatus() const { return m_errorShown ? 1 : 0; }

    void message(QWidget* parent, ui::MessageKind kind, const QString& title,
                 const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text,
                  ui::DefaultAnswer defaultAnswer) override;
    QString openFileName(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter) override;
    QString folderName(QWidget* parent, const QString& title, const QString& folder) override;

private:
    ui::Dialogs& m_next;
    std::atomic<bool> m_errorShown = false;
};
