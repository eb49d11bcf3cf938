#pragma once

class MachineListModel;
class MachineStore;
class QTreeView;
class QWidget;

// `delete_machine`: asks once, whatever the selection; on Yes deletes every selected row's
// machine from the store and the row from the list, from the top of the list down.
void delete_machine(QWidget* mainWindow, QTreeView* tree, MachineListModel* list,
                    const MachineStore& store);
