/*
 * Joins two store reads, the machines and the last answers, into list rows keyed by drawing
 * number. Rows are built in storage order, numbered, and only then sorted. No step before
 * setOrderedRows touches the model, so the slow part can run on another thread.
 */
#include "MachineListLoading.h"

#include "DeviceKind.h"
#include "MachineStore.h"
#include "ui/MachineListModel.h"

#include <algorithm>
#include <vector>

// An answer whose Device text deviceKindOf does not know is skipped, so a number gets an entry
// only through a known device.
QHash<QString, MachineListModel::LastAnswered> lastAnswersByDrawingNr(const MachineStore& store)
{
    QHash<QString, MachineListModel::LastAnswered> byDrawingNr;
    for (const DeviceAnswer& answer : store.SelectLastAnswers()) {
        if (const std::optional<DeviceKind> device = deviceKindOf(answer.Device))
            byDrawingNr[answer.DrawingNr][deviceIndex(*device)] = answer.Time;
    }
    return byDrawingNr;
}

std::vector<MachineListModel::Row> readMachineRows(const MachineStore& store)
{
    const QList<MachineRecord> machines = store.SelectMachines();
    const QHash<QString, MachineListModel::LastAnswered> answers = lastAnswersByDrawingNr(store);
    // Counted in a pass of its own: the first of two machines with one number must already get
    // sharedBy 2.
    QHash<QString, int> holders;
    for (const MachineRecord& machine : machines)
        ++holders[store::textOf(machine.DrawingNr)];
    std::vector<MachineListModel::Row> rows;
    rows.reserve(static_cast<size_t>(machines.size()));
    for (const MachineRecord& machine : machines) {
        MachineListModel::Row row;
        row.storeId = machine.id;
        row.sharedBy = holders.value(store::textOf(machine.DrawingNr));
        row.cells[MachineListModel::DrawingNr] = store::textOf(machine.DrawingNr);
        row.cells[MachineListModel::MachineName] = store::textOf(machine.Name);
        row.cells[MachineListModel::IpAdres] = store::textOf(machine.ipAdres);
        const QString group = store::textOf(machine.Tags);
        if (!group.isEmpty())
            row.tags.append(group);
        row.lastAnswered = answers.value(row.cells[MachineListModel::DrawingNr]);
        // Storage order, which stands for insertion order in the list.
        row.id = rows.size() + 1;
        // The id is set before the sort and moves with its row.
        rows.push_back(std::move(row));
    }
    // Stable, so machines sharing a number stay in storage order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return compareByCharacterCode(a.cells[MachineListModel::DrawingNr],
                                      b.cells[MachineListModel::DrawingNr]) < 0;
    });
    return rows;
}

void loadMachineList(MachineListModel& list, const MachineStore& store)
{
    list.setOrderedRows(readMachineRows(store));
}
