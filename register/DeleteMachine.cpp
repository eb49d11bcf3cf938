#include "DeleteMachine.h"

#include "MachineEditing.h"
#include "ui/Dialogs.h"
#include "ui/MachineListModel.h"
#include "ui/SelectedRows.h"

#include <QTreeView>

void delete_machine(QWidget* mainWindow, QTreeView* tree, MachineListModel* list,
                    const MachineStore& store)
{
    // Taken before the question: the list may change while it waits.
    QStringList drawingNrs;
    for (const int row : selectedRows(tree))
        drawingNrs.append(list->cell(row, MachineListModel::DrawingNr));
    if (!ui::askYesNo(mainWindow, QStringLiteral("Delete machine"),
                      QStringLiteral("Are you sure you want to delete this machine")))
        return;
    deleteMachines(mainWindow, store, *list, drawingNrs);
}
