#include "MachineListLoading.h"

#include "MachineStore.h"
#include "ui/MachineListModel.h"

#include <vector>

void loadMachineList(MachineListModel& list, const MachineStore& store)
{
    const QList<MachineRecord> machines = store.SelectMachines();
    std::vector<MachineListModel::Row> rows;
    rows.reserve(static_cast<size_t>(machines.size()));
    for (const MachineRecord& machine : machines) {
        MachineListModel::Row row;
        row.cells[MachineListModel::DrawingNr] = store::textOf(machine.DrawingNr);
        row.cells[MachineListModel::MachineName] = store::textOf(machine.Name);
        row.cells[MachineListModel::IpAdres] = store::textOf(machine.ipAdres);
        const QString group = store::textOf(machine.Tags);
        if (!group.isEmpty())
            row.tags.append(group);
        rows.push_back(std::move(row));
    }
    list.setRows(std::move(rows));
    list.sortMachineView(MachineListModel::DrawingNr, false);
}
