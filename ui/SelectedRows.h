#pragma once

#include "Machine.h"

#include <QList>

#include <functional>
#include <optional>

class MachineListModel;
class QAbstractItemView;
class QModelIndex;
class QObject;

// Where the list's views meet its rows: every action that reads machines from a view goes
// through these, so a view over a sorting or filtering proxy reaches the right rows.

// The list model under the view, through any proxies; null when there is none.
MachineListModel* machineListOf(const QAbstractItemView* view);

// The list row shown at a view index (of the view's own model); -1 when there is none.
int sourceRowOf(const QAbstractItemView* view, const QModelIndex& index);

// The selected rows as list rows, in the order the view shows them, top to bottom.
QList<int> selectedRows(const QAbstractItemView* view);

// The machine the user chose: the list row of the one selected row. Nothing when none or
// several rows are selected; where the view's current index stands plays no part.
std::optional<int> chosenMachineRow(const QAbstractItemView* view);

// The same as machine values: the one place that turns the selection into machines.
Machines selectedMachines(const QAbstractItemView* view);
std::optional<Machine> chosenMachine(const QAbstractItemView* view);

// Takes the first selected row, as the view shows them, out of the selection.
void deselectFirstSelectedRow(const QAbstractItemView* view);

// Calls handler (from the event queue, with the focus row settled) whenever the view's selection
// may have changed: a selection change, or a reset or removal that can drop selected rows without
// one being reported. Changes within one turn of the event loop call it once. It stops with
// context.
void followSelection(const QAbstractItemView* view, QObject* context,
                     const std::function<void()>& handler);
