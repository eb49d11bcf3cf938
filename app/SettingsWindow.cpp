/*
 * Builds a window that edits a folder path and a choice between this computer and a server's
 * connection string, and hands both to the caller's save handler. The constructor fills the
 * entries and connects the buttons; nothing leaves the window until save() runs. save() first lets
 * RegisterConnection refuse the string, then closes the window only if the handler returns true.
 * After showRegisterChosenElsewhere() the register row is for display, and save() passes on the
 * connection kept from before that call.
 */
#include "SettingsWindow.h"

#include "register/RegisterConnection.h"
#include "ui/Dialogs.h"
#include "ui/PathEntry.h"
#include "ui/WindowFit.h"
#include "ui/WindowKeys.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A long path is shown whole up to this many characters; the window can be widened for more.
constexpr int WidestPathCharacters = 60;

} // namespace

SettingsWindow::SettingsWindow(QWidget* mainWindow, const QString& localProjectPath,
                               const QString& registerConnection, SaveHandler onSave)
    : QWidget(mainWindow, Qt::Window), m_entry(new PathEntry(this)),
      m_thisComputer(new QRadioButton(QStringLiteral("this computer"), this)),
      m_server(new QRadioButton(QStringLiteral("server"), this)),
      m_connection(new QLineEdit(registerConnection, this)), m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("settingsWindow"));
    // Closing deletes the window, so a pointer kept elsewhere must be able to notice that it has
    // gone.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Global Settings"));

    auto* label = new QLabel(QStringLiteral("Local project folder:"), this);
    m_entry->setObjectName(QStringLiteral("localProjectPathEntry"));
    m_entry->setText(localProjectPath);
    // A path of 40 characters asks for the width of 40 digits, one of 90 for that of 60; the next
    // line never goes below 150.
    const int pathWidth =
        entryWidthForDigits(m_entry, std::min<int>(localProjectPath.size(), WidestPathCharacters));
    m_entry->setWidths(std::max(150, pathWidth), entryWidthForDigits(m_entry, 8));

    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("browseButton"));

    auto* saveButton = new QPushButton(QStringLiteral("Save Settings"), this);
    saveButton->setObjectName(QStringLiteral("saveSettingsButton"));

    m_thisComputer->setObjectName(QStringLiteral("registerThisComputerButton"));
    m_server->setObjectName(QStringLiteral("registerServerButton"));
    m_connection->setObjectName(QStringLiteral("registerConnectionEntry"));
    m_connection->setPlaceholderText(QStringLiteral("postgresql://user@host/database"));
    m_connection->setMinimumWidth(entryWidthForDigits(m_connection, 8));
    // An empty connection string stands for this computer, so exactly one of the two buttons
    // starts out checked.
    m_server->setChecked(!registerConnection.isEmpty());
    m_thisComputer->setChecked(registerConnection.isEmpty());
    // The toggled signal is connected only after the buttons are set, so the entry's first state
    // has to be set by hand.
    m_connection->setEnabled(m_server->isChecked());
    connect(m_server, &QRadioButton::toggled, m_connection, &QLineEdit::setEnabled);

    auto* folder = new QHBoxLayout;
    folder->addWidget(label);
    folder->addWidget(m_entry, 1);
    folder->addWidget(browse);
    auto* where = new QHBoxLayout;
    where->addWidget(new QLabel(QStringLiteral("Register:"), this));
    where->addWidget(m_thisComputer);
    where->addWidget(m_server);
    where->addWidget(m_connection, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(folder);
    layout->addLayout(where);
    layout->addStretch(1);
    layout->addWidget(saveButton, 0, Qt::AlignHCenter);
    // Tab reads the rows as they are laid out.
    const QList<QWidget*> reading = {m_entry,  browse,       m_thisComputer,
                                     m_server, m_connection, saveButton};
    for (qsizetype i = 1; i < reading.size(); ++i)
        setTabOrder(reading[i - 1], reading[i]);
    fitAndCentre(this, QSize(WindowWidth, WindowHeight), mainWindow);

    connect(browse, &QPushButton::clicked, this, &SettingsWindow::chooseFolder);
    connect(saveButton, &QPushButton::clicked, this, &SettingsWindow::save);
    saveButton->setDefault(true);
    actOnReturn(this, [this] { save(); });
    closeOnEscape(this);
}

void SettingsWindow::chooseFolder()
{
    const QString chosen =
        ui::dialogs().folderName(this, QStringLiteral("Local project folder"), m_entry->text());
    // An empty answer means no folder was chosen, and the entry keeps its text.
    if (!chosen.isEmpty())
        m_entry->setText(QDir::fromNativeSeparators(chosen));
    m_entry->setFocus();
}

void SettingsWindow::showRegisterChosenElsewhere(const QString& connection, const QString& why)
{
    // Read the entries before the lines below overwrite them. For this computer the optional holds
    // an empty string, which save() can still tell from no value at all.
    m_keptConnection = m_server->isChecked() ? m_connection->text().trimmed() : QString();
    m_server->setChecked(!connection.isEmpty());
    m_thisComputer->setChecked(connection.isEmpty());
    m_connection->setText(connection);
    // Disabling comes last because checking the server button above enables the connection entry
    // through its toggled signal.
    for (QWidget* item : {static_cast<QWidget*>(m_thisComputer), static_cast<QWidget*>(m_server),
                          static_cast<QWidget*>(m_connection)}) {
        item->setEnabled(false);
        item->setToolTip(why);
    }
}

void SettingsWindow::save()
{
    // A kept connection wins over what the window shows. Otherwise text in the connection entry
    // counts only while the server button is checked.
    const QString connection = m_keptConnection        ? *m_keptConnection
                               : m_server->isChecked() ? m_connection->text().trimmed()
                                                       : QString();
    const QString refusal = RegisterConnection(connection).passwordRefusal();
    if (!refusal.isEmpty()) {
        ui::showError(this, QStringLiteral("Global Settings"), refusal);
        m_connection->setFocus();
        return;
    }
    // When the handler returns false the window stays open with everything the user typed.
    if (m_onSave(m_entry->text(), connection))
        close();
}
