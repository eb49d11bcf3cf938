#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;

// "Global Settings": the local project folder. Not modal; every call opens another one. At
// least 320 x 110, wider for a long path.
class SettingsWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int WindowWidth = 320;
    static constexpr int WindowHeight = 110;

    // onSave receives the entry's text exactly as typed or chosen.
    SettingsWindow(QWidget* mainWindow, const QString& localProjectPath,
                   std::function<void(const QString&)> onSave);

    QLineEdit* entry() const { return m_entry; }

private:
    void chooseFolder();
    void save();

    QLineEdit* m_entry;
    std::function<void(const QString&)> m_onSave;
};
