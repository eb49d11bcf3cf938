/*
 * Confirms a deletion, has storeDeletions carry it out through the job runner, and gives the
 * resulting StoreEdit to showDeletions, which brings the list in line. The same copied numbers and
 * store ids serve the store and the list, so a selection that changes meanwhile has no effect.
 */
#include "DeleteMachine.h"

#include "MachineEditing.h"
#include "jobs/BackgroundCall.h"
#include "ui/Dialogs.h"
#include "ui/MachineListModel.h"

#include <QPointer>
#include <QWidget>

QString deleteQuestion(const QStringList& machines)
{
    constexpr qsizetype Named = 10;
    QString text = machines.size() == 1
                       ? QStringLiteral("Delete 1 machine: ")
                       : QStringLiteral("Delete %1 machines: ").arg(machines.size());
    text += machines.mid(0, Named).join(QStringLiteral(", "));
    // Twelve machines give ten names and " and 2 more?"; exactly ten give no such ending.
    if (machines.size() > Named)
        text += QStringLiteral(" and %1 more").arg(machines.size() - Named);
    return text + QLatin1Char('?');
}

void delete_machine(QWidget* mainWindow, const Machines& machines, MachineListModel* list,
                    const MachineStore& store)
{
    QList<ChosenMachine> chosen;
    QStringList named;
    for (const Machine& machine : machines) {
        chosen.append({machine.drawingNr, machine.storeId});
        named.append(machine.drawingNr + QLatin1Char(' ') + machine.name);
    }
    if (chosen.isEmpty())
        return;
    if (!ui::askBeforeDestroying(mainWindow, QStringLiteral("Delete machine"),
                                 deleteQuestion(named)))
        return;
    startCall<StoreEdit>(
        jobRunner(),
        chosen.size() == 1 ? QStringLiteral("Delete ") + chosen.first().drawingNr
                           : QStringLiteral("Delete %1 machines").arg(chosen.size()),
        QString(), [store, chosen] { return storeDeletions(store, chosen); },
        [window = QPointer<QWidget>(mainWindow), list = QPointer<MachineListModel>(list), store,
         chosen](const StoreEdit& edit) {
            // The list may have been destroyed while the store worked; then no rows are left to
            // remove.
            if (list)
                showDeletions(window, store, *list, chosen, edit);
        });
}
