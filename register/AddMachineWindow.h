#pragma once

#include "MachineEditing.h"
#include "MachineWindow.h"

// The "Add machine" window: stays open for the next machine after each addition.
class AddMachineWindow final : public MachineWindow
{
    Q_OBJECT

public:
    AddMachineWindow(QWidget* mainWindow, MachineListModel* list, MachineStore store);

    // `add_newmachine`, also bound to Return anywhere in the window. The store works in the
    // background; the window waits for it and is then ready for the next machine.
    void add_newmachine();

private:
    void takeOutcome(AddOutcome outcome);
};

// `NewRow`: opens one more Add window over mainWindow.
AddMachineWindow* NewRow(QWidget* mainWindow, MachineListModel* list, const MachineStore& store);
