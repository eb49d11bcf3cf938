#pragma once

#include "MachineWindow.h"

class QTreeView;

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

// `EditRow`: opens the Edit window for the tree's selected row, with the slave number and
// group from the store ("0" and Transfer when it has no such machine); nothing when no row
// is selected or the store fails (an error box).
EditMachineWindow* EditRow(QWidget* mainWindow, QTreeView* tree, MachineListModel* list,
                           const MachineStore& store);
