#pragma once

#include "MachineRules.h"
#include "MachineStore.h"
#include "ui/MachineListModel.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

// What the Add and Edit windows share: a small always-on-top window, centred on the main
// window, with the four entries beside their labels, the five group radio buttons in two
// columns and a row of buttons. It is at least 450 x 120 and grows with its text.
class MachineWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize MinimumSize{450, 120};

    // A group that none of the buttons stands for leaves them all unchecked and is what
    // input() gives until the user picks one.
    MachineInput input() const;
    void setInput(const MachineInput& input);

    QLineEdit* drawingNrEntry() const { return m_drawingNr; }
    QLineEdit* nameEntry() const { return m_name; }
    QLineEdit* ipAdresEntry() const { return m_ipAdres; }
    QLineEdit* slaveNrEntry() const { return m_slaveNr; }

    // What was typed, once it passes the rules; the window then waits for the store. Nothing
    // while it waits already, without a list, or when a rule fails (its box is shown).
    std::optional<MachineInput> inputToStore();
    // While the store works on what the window shows: nothing can be typed or pressed again.
    void setWaiting(bool waiting);
    bool isWaiting() const { return m_waiting; }

protected:
    MachineWindow(QWidget* mainWindow, MachineListModel* list, MachineStore store,
                  const QString& title);

    // The next button of the bottom row, which spaces its buttons evenly.
    QPushButton* addButton(const char* name, const QString& text);
    // Once every button is in: size the window to its content and centre it.
    void place();
    // Where boxes about the window's work go: the window, or the main window once it closed.
    static QWidget* boxParent(const QPointer<MachineWindow>& window,
                              const QPointer<QWidget>& mainWindow);

    MachineStore m_store;
    QPointer<MachineListModel> m_list;
    QPointer<QWidget> m_mainWindow;

private:
    QLineEdit* m_drawingNr;
    QLineEdit* m_name;
    QLineEdit* m_ipAdres;
    QLineEdit* m_slaveNr;
    QButtonGroup* m_groups;
    std::optional<QString> m_groupWithoutButton;
    QHBoxLayout* m_buttons;
    bool m_waiting = false;
};
