/*
 * Splits each change to the register into a store half and a window half. storeNewMachine,
 * storeMachineEdit and storeDeletions work on the store alone and turn a StoreError into a
 * StoreEdit, so they can run in the background. showNewMachine, showMachineEdit and showDeletions
 * take that StoreEdit, report what went wrong and update the list to match what the store did.
 * addMachine, saveMachineEdit and deleteMachines run both halves in one call, the first two after
 * refusing invalid input.
 */
#include "MachineEditing.h"

#include "MachineListLoading.h"
#include "MachineStore.h"
#include "StoreErrorBox.h"
#include "ui/Dialogs.h"
#include "ui/MachineListModel.h"

namespace {

const QString NotStarted = QStringLiteral("Not started");

StoreEdit ended(StoreEdit::Outcome outcome)
{
    StoreEdit edit;
    edit.outcome = outcome;
    return edit;
}

StoreEdit failedEdit(const StoreError& error)
{
    return {StoreEdit::Outcome::Failed, error};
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
    // The reload can fail as well; its error gets a box of its own instead of leaving this
    // function.
    try {
        loadMachineList(list, store);
    } catch (const StoreError& error) {
        showStoreError(window, store, error);
    }
}

// Store ids decide when both sides have one: rows 7 and 9 stay apart even with the same drawing
// number. If either is EveryRow, only the number is left to compare, and several rows may match.
bool showsMachine(const MachineListModel::Row& row, const QString& drawingNr, qint64 storeId)
{
    if (storeId != MachineStore::EveryRow && row.storeId != MachineStore::EveryRow)
        return row.storeId == storeId;
    return row.cells[MachineListModel::DrawingNr] == drawingNr;
}

// The row id finds the edited row wherever it has moved. Once that row has left the list, the rows
// that show the same machine are taken instead; the result may be empty, and then no row is
// updated.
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

// True means refused, with the problem already shown; callers must then leave the store alone.
bool refuseInvalid(QWidget* window, const MachineInput& input)
{
    const QString problem = machineInputProblem(input);
    if (problem.isEmpty())
        return false;
    ui::showError(window, InvalidInputTitle, problem);
    return true;
}

StoreEdit storeNewMachine(const MachineStore& store, const MachineInput& input)
{
    try {
        if (store.DrawingNrExists(input.drawingNr))
            return ended(StoreEdit::Outcome::Duplicate);
        store.InsertMachine(input.drawingNr, input.name, input.ipAdres,
                            QVariant::fromValue<qint64>(1), NotStarted, NotStarted, NotStarted,
                            input.group, input.slaveNr);
    } catch (const DuplicateDrawingNr&) {
        // Someone else stored the number between the question and the insert.
        return ended(StoreEdit::Outcome::Duplicate);
    } catch (const StoreError& error) {
        return failedEdit(error);
    }
    return {};
}

StoreEdit storeMachineEdit(const MachineStore& store, const QString& oldDrawingNr,
                           const MachineInput& input, qint64 storeId)
{
    try {
        // An unchanged number is not looked up: it would find the edited machine itself and refuse
        // a save that only alters the name or group.
        if (input.drawingNr != oldDrawingNr && store.DrawingNrExists(input.drawingNr))
            return ended(StoreEdit::Outcome::Duplicate);
        // Zero updated rows means that the store no longer has the machine, which is reported
        // apart from a store error.
        if (store.UpdateMachine(oldDrawingNr, input.drawingNr, input.name, input.ipAdres,
                                input.group, input.slaveNr, storeId) == 0)
            return ended(StoreEdit::Outcome::Gone);
    } catch (const DuplicateDrawingNr&) {
        // The number can still be taken between the lookup and the update, so the store's own
        // refusal gives the same outcome.
        return ended(StoreEdit::Outcome::Duplicate);
    } catch (const StoreError& error) {
        return failedEdit(error);
    }
    return {};
}

// Stops at the first machine that cannot be deleted and keeps the earlier deletions. deleted is
// then both the number done and the index of the machine that stopped it: for A, B, C with B gone
// it is 1, and C is not tried.
StoreEdit storeDeletions(const MachineStore& store, const QList<ChosenMachine>& machines)
{
    StoreEdit edit;
    for (const ChosenMachine& machine : machines) {
        try {
            if (store.DeleteMachine(machine.drawingNr, machine.storeId) == 0)
                return {StoreEdit::Outcome::Gone, std::nullopt, edit.deleted};
        } catch (const StoreError& error) {
            return {StoreEdit::Outcome::Failed, error, edit.deleted};
        }
        ++edit.deleted;
    }
    return edit;
}

AddOutcome showNewMachine(QWidget* window, const MachineStore& store, MachineListModel& list,
                          const MachineInput& input, const StoreEdit& edit)
{
    switch (edit.outcome) {
    // storeNewMachine does not return Gone; the case merely shares the answer for a duplicate.
    case StoreEdit::Outcome::Duplicate:
    case StoreEdit::Outcome::Gone:
        refuseDuplicate(window);
        return AddOutcome::Duplicate;
    case StoreEdit::Outcome::Failed:
        showStoreError(window, store, *edit.error);
        return AddOutcome::StoreFailed;
    case StoreEdit::Outcome::Done:
        break;
    }
    list.appendRow({input.drawingNr, input.name, input.ipAdres, QString(), QString(), QString()},
                   {input.group});
    return AddOutcome::Added;
}

bool showMachineEdit(QWidget* window, const MachineStore& store, MachineListModel& list,
                     quint64 rowId, const QString& oldDrawingNr, const MachineInput& input,
                     qint64 storeId, const StoreEdit& edit)
{
    switch (edit.outcome) {
    case StoreEdit::Outcome::Duplicate:
        refuseDuplicate(window);
        return false;
    case StoreEdit::Outcome::Gone:
        reportGone(window, store, list, oldDrawingNr);
        // True although nothing was saved: there is no machine left to save to, so the Edit window
        // should not stay open for another try.
        return true;
    case StoreEdit::Outcome::Failed:
        showStoreError(window, store, *edit.error);
        return false;
    case StoreEdit::Outcome::Done:
        break;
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

void showDeletions(QWidget* window, const MachineStore& store, MachineListModel& list,
                   const QList<ChosenMachine>& machines, const StoreEdit& edit)
{
    // Only the first deleted entries have left the store; the rows of the others must stay.
    for (const ChosenMachine& machine : machines.mid(0, edit.deleted)) {
        // Runs from the bottom because removing a row moves up those below it, which have been
        // checked already. It goes on after a match, since several rows can show one drawing
        // number.
        for (int row = list.rowCount() - 1; row >= 0; --row) {
            if (showsMachine(list.row(row), machine.drawingNr, machine.storeId))
                list.removeRowAt(row);
        }
    }
    // Comes after the row removal, because reportGone may refill the list. The entry at index
    // deleted is the one storeDeletions stopped at, so it exists for this outcome.
    if (edit.outcome == StoreEdit::Outcome::Gone)
        reportGone(window, store, list, machines.at(edit.deleted).drawingNr);
    else if (edit.outcome == StoreEdit::Outcome::Failed)
        showStoreError(window, store, *edit.error);
}

AddOutcome addMachine(QWidget* window, const MachineStore& store, MachineListModel& list,
                      const MachineInput& input)
{
    if (refuseInvalid(window, input))
        return AddOutcome::Refused;
    // The store call is an argument, so it has finished before showNewMachine touches the list.
    return showNewMachine(window, store, list, input, storeNewMachine(store, input));
}

bool saveMachineEdit(QWidget* window, const MachineStore& store, MachineListModel& list,
                     quint64 rowId, const QString& oldDrawingNr, const MachineInput& input,
                     qint64 storeId)
{
    if (refuseInvalid(window, input))
        return false;
    // storeId goes to both halves, so that the stored row and the list rows are picked by the same
    // identity.
    return showMachineEdit(window, store, list, rowId, oldDrawingNr, input, storeId,
                           storeMachineEdit(store, oldDrawingNr, input, storeId));
}

void deleteMachines(QWidget* parent, const MachineStore& store, MachineListModel& list,
                    const QList<ChosenMachine>& machines)
{
    showDeletions(parent, store, list, machines, storeDeletions(store, machines));
}
