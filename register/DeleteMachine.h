#pragma once

#include "ui/Machine.h"

#include <QStringList>

class MachineListModel;
class MachineStore;
class QWidget;

// The question before deleting machines ("number name" each): how many, and the first ten.
QString deleteQuestion(const QStringList& machines);

// `delete_machine`: asks once, naming the machines chosen (read from the selection before
// the question, as the list may change while it waits), with No as the default; on Yes
// deletes each from the store (in the background) and its row from the list, in the order
// given. None chosen: nothing asked.
void delete_machine(QWidget* mainWindow, const Machines& machines, MachineListModel* list,
                    const MachineStore& store);
