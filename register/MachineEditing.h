#pragma once

#include "MachineRules.h"
#include "MachineStore.h"

#include <QStringList>

class MachineListModel;
class QWidget;

// A machine the user chose in the list: its number and its stored row (EveryRow: every
// machine of the number).
struct ChosenMachine
{
    QString drawingNr;
    qint64 storeId = MachineStore::EveryRow;
};

// The register's edits: each goes to the store first and then to the list in place, without
// reloading it. Refusals and store failures are error boxes with `window` as parent.

enum class AddOutcome
{
    Refused,   // a rule failed; what was typed stays
    Duplicate, // the drawing number is already stored; nothing was stored
    Added,
    StoreFailed
};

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
