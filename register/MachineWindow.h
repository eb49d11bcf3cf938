#pragma once

#include "MachineRules.h"
#include "MachineStore.h"
#include "ui/MachineListModel.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QLineEdit;
class QPushButton;

// What the Add and Edit windows share: a small always-on-top window of fixed size, centred
// on the main window, with the four entries and the five group radio buttons at fixed places.
class MachineWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int WindowWidth = 450;
    static constexpr int WindowHeight = 120;
    static constexpr int ButtonCentreY = 100;

    // A group that none of the buttons stands for leaves them all unchecked and is what
    // input() gives until the user picks one.
    MachineInput input() const;
    void setInput(const MachineInput& input);

    QLineEdit* drawingNrEntry() const { return m_drawingNr; }
    QLineEdit* nameEntry() const { return m_name; }
    QLineEdit* ipAdresEntry() const { return m_ipAdres; }
    QLineEdit* slaveNrEntry() const { return m_slaveNr; }

protected:
    MachineWindow(QWidget* mainWindow, MachineListModel* list, MachineStore store,
                  const QString& title);

    // A button placed by its centre at (fraction of the width, ButtonCentreY).
    QPushButton* addButton(const char* name, const QString& text, double xFraction);

    MachineStore m_store;
    QPointer<MachineListModel> m_list;

private:
    QLineEdit* m_drawingNr;
    QLineEdit* m_name;
    QLineEdit* m_ipAdres;
    QLineEdit* m_slaveNr;
    QButtonGroup* m_groups;
    std::optional<QString> m_groupWithoutButton;
};
