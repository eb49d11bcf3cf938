#include "SettingsWindow.h"

#include "ui/Dialogs.h"
#include "ui/WindowPlacement.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SettingsWindow::SettingsWindow(QWidget* mainWindow, const QString& localProjectPath,
                               std::function<void(const QString&)> onSave)
    : QWidget(mainWindow, Qt::Window), m_entry(new QLineEdit(this)), m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("settingsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Global Settings"));
    setFixedSize(WindowWidth, WindowHeight);
    move(ui::centredOn(mainWindow, size()));

    auto* label = new QLabel(QStringLiteral("Local project folder:"), this);
    label->move(5, 35);
    label->adjustSize();

    m_entry->setObjectName(QStringLiteral("localProjectPathEntry"));
    m_entry->setText(localProjectPath);
    m_entry->setGeometry(130, 35, 150, m_entry->sizeHint().height());

    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("browseButton"));
    browse->setGeometry(281, 31, 30, 20);

    auto* saveButton = new QPushButton(QStringLiteral("Save Settings"), this);
    saveButton->setObjectName(QStringLiteral("saveSettingsButton"));
    saveButton->adjustSize();
    saveButton->move(WindowWidth / 2 - saveButton->width() / 2, 80 - saveButton->height() / 2);

    connect(browse, &QPushButton::clicked, this, &SettingsWindow::chooseFolder);
    connect(saveButton, &QPushButton::clicked, this, &SettingsWindow::save);
}

void SettingsWindow::chooseFolder()
{
    const QString chosen =
        ui::dialogs().folderName(this, QStringLiteral("Local project folder"), m_entry->text());
    if (!chosen.isEmpty())
        m_entry->setText(QDir::fromNativeSeparators(chosen));
    m_entry->setFocus();
}

void SettingsWindow::save()
{
    m_onSave(m_entry->text());
    close();
}
