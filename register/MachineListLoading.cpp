#include "MachineListLoading.h"

#include "MachineStore.h"
#include "ui/MachineListModel.h"

#include <vector>

namespace {

int deviceIndex(const QString& device)
{
    if (device == QLatin1String("CPU"))
        return 0;
    if (device == QLatin1String("HMI"))
        return 1;
    if (device == QLatin1String("IO"))
        return 2;
    return -1;
}

} // namespace

QHash<QString, MachineListModel::LastAnswered> lastAnswersByDrawingNr(const MachineStore& store)
{
    QHash<QString, MachineListModel::LastAnswered> byDrawingNr;
    for (const DeviceAnswer& answer : store.SelectLastAnswers()) {
        const int device = deviceIndex(answer.Device);
        if (device >= 0)
            byDrawingNr[answer.DrawingNr][static_cast<size_t>(device)] = answer.Time;
    }
    return byDrawingNr;
}

void loadMachineList(MachineListModel& list, const MachineStore& store)
{
    const QList<MachineRecord> machines = store.SelectMachines();
    const QHash<QString, MachineListModel::LastAnswered> answers = lastAnswersByDrawingNr(store);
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
        rows.push_back(std::move(row));
    }
    list.setRows(std::move(rows));
    list.sortMachineView(MachineListModel::DrawingNr, false);
}
