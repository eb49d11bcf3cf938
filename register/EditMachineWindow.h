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
    // "Save" (`save_settings`): the store works in the background, the window waits, and
    // closes when the machine is saved.
    void save_settings();

Q_SIGNALS:
    // A save started by save_settings() has ended; saved: the window closes.
    void saveEnded(bool saved);

private:
    friend EditMachineWindow* EditRow(QWidget*, const Machines&, MachineListModel*,
                                      const MachineStore&);
    // What the window shows and compares against for unsaved changes.
    void showValues(const MachineInput& values);
    void endSave(bool saved);

    quint64 m_rowId;
    qint64 m_storeId;
    QString m_oldDrawingNr;
    MachineInput m_opened;
};

// `EditRow`: opens the Edit window for the first of the selected machines (top to bottom), with
// the slave number and group from the store ("0" and Transfer when it has no such machine);
// nothing when none is selected or its row has left the list. The window waits while the store
// is read in the background and closes when that fails (an error box).
EditMachineWindow* EditRow(QWidget* mainWindow, const Machines& selected, MachineListModel* list,
                           const MachineStore& store);
