#include "DeleteMachine.h"

#include "MachineEditing.h"
#include "ui/Dialogs.h"
#include "ui/MachineListModel.h"
#include "ui/SelectedRows.h"

#include <QTreeView>

QString deleteQuestion(const QStringList& machines)
{
    constexpr qsizetype Named = 10;
    QString text = machines.size() == 1
                       ? QStringLiteral("Delete 1 machine: ")
                       : QStringLiteral("Delete %1 machines: ").arg(machines.size());
    text += machines.mid(0, Named).join(QStringLiteral(", "));
    if (machines.size() > Named)
        text += QStringLiteral(" and %1 more").arg(machines.size() - Named);
    return text + QLatin1Char('?');
}

void delete_machine(QWidget* mainWindow, QTreeView* tree, MachineListModel* list,
                    const MachineStore& store)
{
    // Taken before the question: the list may change while it waits.
    QList<ChosenMachine> chosen;
    QStringList named;
    for (const int row : selectedRows(tree)) {
        const QString drawingNr = list->cell(row, MachineListModel::DrawingNr);
        chosen.append({drawingNr, list->row(row).storeId});
        named.append(drawingNr + QLatin1Char(' ') + list->cell(row, MachineListModel::MachineName));
    }
    if (chosen.isEmpty())
        return;
    if (!ui::askBeforeDestroying(mainWindow, QStringLiteral("Delete machine"),
                                 deleteQuestion(named)))
        return;
    deleteMachines(mainWindow, store, *list, chosen);
}
