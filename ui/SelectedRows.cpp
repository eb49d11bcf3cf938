/*
 * Turns what is selected in a view into rows of the list model and into machine values. A view may
 * stand on a chain of proxies, so each index is mapped down through them before its row number is
 * used on the list. The functions that return machines build on that mapping and read the cells
 * afterwards. Changes of the selection are reported through the event queue, not from inside the
 * signal.
 */
#include "SelectedRows.h"

#include "ui/MachineListModel.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QItemSelectionModel>

#include <algorithm>
#include <memory>
#include <utility>

MachineListModel* machineListOf(const QAbstractItemView* view)
{
    QAbstractItemModel* model = view ? view->model() : nullptr;
    // The cast of a null model gives null, so a missing view ends the loop and the function
    // returns null.
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model))
        model = proxy->sourceModel();
    return qobject_cast<MachineListModel*>(model);
}

int sourceRowOf(const QAbstractItemView* view, const QModelIndex& index)
{
    if (!view || !index.isValid())
        return -1;
    QModelIndex source = index;
    // Each pass goes one proxy down. An index that a proxy cannot map becomes invalid and has no
    // model, which ends the loop and fails the check below.
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(source.model()))
        source = proxy->mapToSource(source);
    const MachineListModel* list = machineListOf(view);
    if (!list || source.model() != list || source.row() >= list->rowCount())
        return -1;
    return source.row();
}

QList<int> selectedRows(const QAbstractItemView* view)
{
    QList<int> rows;
    if (!view || !view->selectionModel())
        return rows;
    QModelIndexList selected = view->selectionModel()->selectedRows();
    // Sorted by view row before mapping, because list rows may stand in another order: if the view
    // shows list rows 7 and 2 from the top, the result is 7, 2.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : selected) {
        const int row = sourceRowOf(view, index);
        if (row >= 0)
            rows.append(row);
    }
    return rows;
}

std::optional<int> chosenMachineRow(const QAbstractItemView* view)
{
    const QList<int> rows = selectedRows(view);
    if (rows.size() != 1)
        return std::nullopt;
    return rows.first();
}

namespace {

// Carries the row's identifier along with its texts, since a row number may point to another
// machine after a sort or a removal.
Machine machineAt(const MachineListModel& list, int row)
{
    return {list.cell(row, MachineListModel::DrawingNr),
            list.cell(row, MachineListModel::MachineName),
            list.cell(row, MachineListModel::IpAdres), list.row(row).storeId, list.row(row).id};
}

} // namespace

Machines selectedMachines(const QAbstractItemView* view)
{
    Machines machines;
    const MachineListModel* list = machineListOf(view);
    if (!list)
        return machines;
    for (const int row : selectedRows(view))
        machines.append(machineAt(*list, row));
    return machines;
}

std::optional<Machine> chosenMachine(const QAbstractItemView* view)
{
    const MachineListModel* list = machineListOf(view);
    const std::optional<int> row = chosenMachineRow(view);
    if (!list || !row)
        return std::nullopt;
    return machineAt(*list, *row);
}

// Needs a view that already has a selection model.
void deselectFirstSelectedRow(const QAbstractItemView* view)
{
    // In the view's own rows: the first row as shown, whatever filter lies between.
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // The selection model promises no order, so the topmost row has to be searched for.
    const QModelIndex first = *std::min_element(
        selected.begin(), selected.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    // The Rows flag widens the one index to its whole row; without it the row's other cells would
    // stay selected.
    view->selectionModel()->select(first,
                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

// Connects to the models the view has at the time of the call, so both must be set before; models
// given to the view later are not followed.
void followSelection(const QAbstractItemView* view, QObject* context,
                     const std::function<void()>& handler)
{
    // Changes made in one turn of the event loop (clear, then select) call the handler once,
    // so a selection is not checked twice over.
    auto queued = std::make_shared<bool>(false);
    const auto callOnce = [context, handler, queued] {
        // The three connections hold copies of this lambda but share one flag, so a reset that
        // comes with a selection change still queues a single call.
        if (std::exchange(*queued, true))
            return;
        QMetaObject::invokeMethod(
            context,
            [handler, queued] {
                *queued = false;
                // The flag is cleared first, so a selection change made by the handler itself
                // queues a new call.
                handler();
            },
            Qt::QueuedConnection);
    };
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, context,
                     callOnce);
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, context, callOnce);
    QObject::connect(view->model(), &QAbstractItemModel::rowsRemoved, context, callOnce);
}
