#pragma once

#include "MachineWindow.h"
#include "ui/Machine.h"

// The "Edit" window of one list row; closes after a successful "Save".
class EditMachineWindow final : public MachineWindow
{
    Q_OBJECT

public:
    // values: what the entries and radio buttons show at first.
    EditMachineWindow(QWidget* mainWindow, MachineListModel* list, MachineStore store, int row,
                      const MachineInput& values);

    const QString& oldDrawingNr() const { return m_oldDrawingNr; }
    // Something typed or chosen differs from what the window opened with.
    bool hasUnsavedChanges() const { return input() != m_opened; }
    // "Save" (`save_settings`).
    void save_settings();

private:
    quint64 m_rowId;
    qint64 m_storeId;
    QString m_oldDrawingNr;
    MachineInput m_opened;
};

// `EditRow`: opens the Edit window for the first of the selected machines (top to bottom), with
// the slave number and group from the store ("0" and Transfer when it has no such machine);
// nothing when none is selected, its row has left the list, or the store fails (an error box).
EditMachineWindow* EditRow(QWidget* mainWindow, const Machines& selected, MachineListModel* list,
                           const MachineStore& store);
