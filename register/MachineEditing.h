#pragma once

#include "MachineRules.h"
#include "MachineStore.h"

#include <QStringList>

#include <optional>

class MachineListModel;
class QWidget;

// A machine the user chose in the list: its number and its stored row (EveryRow: every
// machine of the number).
struct ChosenMachine
{
    QString drawingNr;
    qint64 storeId = MachineStore::EveryRow;
};

enum class AddOutcome
{
    Refused,   // a rule failed; what was typed stays
    Duplicate, // the drawing number is already stored; nothing was stored
    Added,
    StoreFailed
};

// The register's edits: each goes to the store first and then to the list in place, without
// reloading it. Refusals and store failures are error boxes with `window` as parent. Each edit
// is a store step, which may wait for a server and so runs on any thread, and a step that shows
// its outcome and changes the list on the window's thread; the synchronous forms run both.

// A rule failed: its box is shown and nothing is stored.
bool refuseInvalid(QWidget* window, const MachineInput& input);

// What a store step came to.
struct StoreEdit
{
    enum class Outcome
    {
        Done,
        Duplicate, // the drawing number is already stored
        Gone,      // the store no longer holds the machine
        Failed
    };
    Outcome outcome = Outcome::Done;
    std::optional<StoreError> error;
    // Deletions: the machines deleted before it stopped.
    int deleted = 0;
};

StoreEdit storeNewMachine(const MachineStore& store, const MachineInput& input);
StoreEdit storeMachineEdit(const MachineStore& store, const QString& oldDrawingNr,
                           const MachineInput& input, qint64 storeId = MachineStore::EveryRow);
StoreEdit storeDeletions(const MachineStore& store, const QList<ChosenMachine>& machines);

AddOutcome showNewMachine(QWidget* window, const MachineStore& store, MachineListModel& list,
                          const MachineInput& input, const StoreEdit& edit);
bool showMachineEdit(QWidget* window, const MachineStore& store, MachineListModel& list,
                     quint64 rowId, const QString& oldDrawingNr, const MachineInput& input,
                     qint64 storeId, const StoreEdit& edit);
void showDeletions(QWidget* window, const MachineStore& store, MachineListModel& list,
                   const QList<ChosenMachine>& machines, const StoreEdit& edit);

// `add_newmachine`: the new machine goes to the end of the list, tagged with its group.
AddOutcome addMachine(QWidget* window, const MachineStore& store, MachineListModel& list,
                      const MachineInput& input);

// The Edit window's "Save": true when done with (the window may close). The stored machine
// `storeId` (EveryRow: every machine of oldDrawingNr) takes the input; so does the list row
// `rowId`, or, when a reload has replaced that row, the rows showing that machine. When the
// store no longer holds it, an error box says so and the list is loaded again.
bool saveMachineEdit(QWidget* window, const MachineStore& store, MachineListModel& list,
                     quint64 rowId, const QString& oldDrawingNr, const MachineInput& input,
                     qint64 storeId = MachineStore::EveryRow);

// Deletes the machines in the given order, from the store and the list; stops at the first
// store failure, or at a machine the store no longer holds (said in a box, and the list is
// loaded again).
void deleteMachines(QWidget* parent, const MachineStore& store, MachineListModel& list,
                    const QList<ChosenMachine>& machines);
