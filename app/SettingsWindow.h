#pragma once

#include "ui/PathEntry.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QRadioButton;

// "Global Settings": the local project folder, and where the register lives (this computer,
// or a server by its connection string; used from the next start). Not modal; every call
// opens another one. At least 320 x 110, wider for a long path.
class SettingsWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int WindowWidth = 320;
    static constexpr int WindowHeight = 110;

    // onSave receives the folder entry's text exactly as typed or chosen, and the server's
    // connection string (empty for this computer); it returns false, after telling the user
    // why, when the settings could not be kept, and the window stays open.
    using SaveHandler = std::function<bool(const QString& folder, const QString& connection)>;
    SettingsWindow(QWidget* mainWindow, const QString& localProjectPath,
                   const QString& registerConnection, SaveHandler onSave);

    // Shows the register in use when something other than the Register file chose it: the
    // choice cannot be changed here, and a save keeps the file as it is.
    void showRegisterChosenElsewhere(const QString& connection, const QString& why);

    QLineEdit* entry() const { return m_entry; }
    QRadioButton* serverButton() const { return m_server; }
    QLineEdit* connectionEntry() const { return m_connection; }

private:
    void chooseFolder();
    void save();

    PathEntry* m_entry;
    QRadioButton* m_thisComputer;
    QRadioButton* m_server;
    QLineEdit* m_connection;
    SaveHandler m_onSave;
    // The Register file's connection while the register in use was chosen elsewhere.
    std::optional<QString> m_keptConnection;
};
