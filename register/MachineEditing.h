#pragma once

#include "MachineRules.h"

#include <QStringList>

class MachineListModel;
class MachineStore;
class QWidget;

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

// The Edit window's "Save": true when done with (the window may close). The list row `rowId`
// takes the new cells and the group as its only tag; when a reload has replaced that row,
// the rows showing oldDrawingNr take them. When the store no longer holds oldDrawingNr, an
// error box says so and the list is loaded again.
bool saveMachineEdit(QWidget* window, const MachineStore& store, MachineListModel& list,
                     quint64 rowId, const QString& oldDrawingNr, const MachineInput& input);

// Deletes the machines in the given order, from the store and the list; stops at the first
// store failure, or at a machine the store no longer holds (said in a box, and the list is
// loaded again).
void deleteMachines(QWidget* parent, const MachineStore& store, MachineListModel& list,
                    const QStringList& drawingNrs);
