#pragma once

#include <QStringList>

class MachineListModel;
class MachineStore;
class QTreeView;
class QWidget;

// The question before deleting machines ("number name" each): how many, and the first ten.
QString deleteQuestion(const QStringList& machines);

// `delete_machine`: asks once, naming the selected machines, with No as the default; on Yes
// deletes every selected row's machine from the store and the row from the list, from the top
// of the list down. Nothing selected: nothing asked.
void delete_machine(QWidget* mainWindow, QTreeView* tree, MachineListModel* list,
                    const MachineStore& store);
