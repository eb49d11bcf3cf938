#include "MachineEditing.h"

#include "MachineListLoading.h"
#include "MachineStore.h"
#include "StoreErrorBox.h"
#include "ui/Dialogs.h"
#include "ui/MachineListModel.h"

namespace {

const QString NotStarted = QStringLiteral("Not started");

bool refuseInvalid(QWidget* window, const MachineInput& input)
{
    const QString problem = machineInputProblem(input);
    if (problem.isEmpty())
        return false;
    ui::showError(window, InvalidInputTitle, problem);
    return true;
}

void refuseDuplicate(QWidget* window)
{
    ui::showError(window, QStringLiteral("Error"),
                  QStringLiteral("Machine already exists, Drawing number name must be unique"));
}

// The store no longer holds the machine the list shows: say so and show what it holds.
void reportGone(QWidget* window, const MachineStore& store, MachineListModel& list,
                const QString& drawingNr)
{
    ui::showError(window, QStringLiteral("Error"),
                  QStringLiteral("The register holds no machine with drawing number \"%1\"; "
                                 "nothing was changed.")
                      .arg(drawingNr));
    try {
        loadMachineList(list, store);
    } catch (const StoreError& error) {
        showStoreError(window, store, error);
    }
}

bool showsMachine(const MachineListModel::Row& row, const QString& drawingNr, qint64 storeId)
{
    if (storeId != MachineStore::EveryRow && row.storeId != MachineStore::EveryRow)
        return row.storeId == storeId;
    return row.cells[MachineListModel::DrawingNr] == drawingNr;
}

QList<int> rowsToUpdate(const MachineListModel& list, quint64 rowId, const QString& drawingNr,
                        qint64 storeId)
{
    const int row = list.rowOfId(rowId);
    if (row >= 0)
        return {row};
    QList<int> rows;
    for (int i = 0; i < list.rowCount(); ++i) {
        if (showsMachine(list.row(i), drawingNr, storeId))
            rows.append(i);
    }
    return rows;
}

} // namespace

AddOutcome addMachine(QWidget* window, const MachineStore& store, MachineListModel& list,
                      const MachineInput& input)
{
    if (refuseInvalid(window, input))
        return AddOutcome::Refused;
    try {
        if (store.DrawingNrExists(input.drawingNr)) {
            refuseDuplicate(window);
            return AddOutcome::Duplicate;
        }
        store.InsertMachine(input.drawingNr, input.name, input.ipAdres,
                            QVariant::fromValue<qint64>(1), NotStarted, NotStarted, NotStarted,
                            input.group, input.slaveNr);
    } catch (const DuplicateDrawingNr&) {
        // Someone else stored the number between the question and the insert.
        refuseDuplicate(window);
        return AddOutcome::Duplicate;
    } catch (const StoreError& error) {
        showStoreError(window, store, error);
        return AddOutcome::StoreFailed;
    }
    list.appendRow({input.drawingNr, input.name, input.ipAdres, QString(), QString(), QString()},
                   {input.group});
    return AddOutcome::Added;
}

bool saveMachineEdit(QWidget* window, const MachineStore& store, MachineListModel& list,
                     quint64 rowId, const QString& oldDrawingNr, const MachineInput& input,
                     qint64 storeId)
{
    if (refuseInvalid(window, input))
        return false;
    try {
        if (input.drawingNr != oldDrawingNr && store.DrawingNrExists(input.drawingNr)) {
            refuseDuplicate(window);
            return false;
        }
        if (store.UpdateMachine(oldDrawingNr, input.drawingNr, input.name, input.ipAdres,
                                input.group, input.slaveNr, storeId) == 0) {
            reportGone(window, store, list, oldDrawingNr);
            return true;
        }
    } catch (const DuplicateDrawingNr&) {
        refuseDuplicate(window);
        return false;
    } catch (const StoreError& error) {
        showStoreError(window, store, error);
        return false;
    }
    // The ping cells keep their texts, but an Online/Offline tag no longer belongs to the
    // edited machine, so only the group stays.
    for (int row : rowsToUpdate(list, rowId, oldDrawingNr, storeId)) {
        list.setCell(row, MachineListModel::DrawingNr, input.drawingNr);
        list.setCell(row, MachineListModel::MachineName, input.name);
        list.setCell(row, MachineListModel::IpAdres, input.ipAdres);
        list.setTags(row, {input.group});
    }
    return true;
}

void deleteMachines(QWidget* parent, const MachineStore& store, MachineListModel& list,
                    const QList<ChosenMachine>& machines)
{
    for (const ChosenMachine& machine : machines) {
        try {
            if (store.DeleteMachine(machine.drawingNr, machine.storeId) == 0) {
                reportGone(parent, store, list, machine.drawingNr);
                return;
            }
        } catch (const StoreError& error) {
            showStoreError(parent, store, error);
            return;
        }
        for (int row = list.rowCount() - 1; row >= 0; --row) {
            if (showsMachine(list.row(row), machine.drawingNr, machine.storeId))
                list.removeRowAt(row);
        }
    }
}
