#include "SettingsWindow.h"

#include "ui/Dialogs.h"
#include "ui/WindowFit.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A long path is shown whole up to this many characters; the window can be widened for more.
constexpr int WidestPathCharacters = 60;

} // namespace

SettingsWindow::SettingsWindow(QWidget* mainWindow, const QString& localProjectPath,
                               std::function<void(const QString&)> onSave)
    : QWidget(mainWindow, Qt::Window), m_entry(new QLineEdit(this)), m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("settingsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Global Settings"));

    auto* label = new QLabel(QStringLiteral("Local project folder:"), this);
    m_entry->setObjectName(QStringLiteral("localProjectPathEntry"));
    m_entry->setText(localProjectPath);
    const int pathWidth =
        entryWidthForDigits(m_entry, std::min<int>(localProjectPath.size(), WidestPathCharacters));
    m_entry->setMinimumWidth(std::max(150, pathWidth));

    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("browseButton"));

    auto* saveButton = new QPushButton(QStringLiteral("Save Settings"), this);
    saveButton->setObjectName(QStringLiteral("saveSettingsButton"));

    auto* folder = new QHBoxLayout;
    folder->addWidget(label);
    folder->addWidget(m_entry, 1);
    folder->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(folder);
    layout->addStretch(1);
    layout->addWidget(saveButton, 0, Qt::AlignHCenter);
    fitAndCentre(this, QSize(WindowWidth, WindowHeight), mainWindow);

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
