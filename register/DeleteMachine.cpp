#include "DeleteMachine.h"

#include "MachineEditing.h"
#include "ui/Dialogs.h"
#include "ui/MachineListModel.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

void delete_machine(QWidget* mainWindow, QTreeView* tree, MachineListModel* list,
                    const MachineStore& store)
{
    if (!ui::askYesNo(mainWindow, QStringLiteral("Delete machine"),
                      QStringLiteral("Are you sure you want to delete this machine")))
        return;
    QList<int> rows;
    for (const QModelIndex& index : tree->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QList<quint64> ids;
    for (int row : rows)
        ids.append(list->row(row).id);
    deleteMachines(mainWindow, store, *list, ids);
}
