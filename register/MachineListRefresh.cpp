#include "MachineListRefresh.h"

#include "MachineListLoading.h"

#include "MachineStore.h"
#include "ui/MachineListModel.h"
#include "ui/Reachability.h"

#include <QHash>

#include <deque>
#include <vector>

namespace {

struct Listed
{
    QString drawingNr;
    QString name;
    QString ipAdres;
    QString group;
};

QStringList groupTagsOf(const QStringList& tags)
{
    QStringList groups;
    for (const QString& tag : tags) {
        if (!isReachabilityTag(tag))
            groups.append(tag);
    }
    return groups;
}

QStringList groupTags(const QString& group)
{
    return group.isEmpty() ? QStringList() : QStringList{group};
}

} // namespace

StoredList readStoredList(const MachineStore& store)
{
    return {store.SelectMachines(), lastAnswersByDrawingNr(store)};
}

void refreshMachineList(MachineListModel& list, const MachineStore& store)
{
    applyStoredList(list, readStoredList(store));
}

void applyStoredList(MachineListModel& list, const StoredList& read)
{
    const QList<MachineRecord>& machines = read.machines;
    std::vector<Listed> stored;
    stored.reserve(static_cast<size_t>(machines.size()));
    QHash<QString, std::deque<size_t>> byDrawingNr;
    for (const MachineRecord& machine : machines) {
        byDrawingNr[store::textOf(machine.DrawingNr)].push_back(stored.size());
        stored.push_back({store::textOf(machine.DrawingNr), store::textOf(machine.Name),
                          store::textOf(machine.ipAdres), store::textOf(machine.Tags)});
    }

    std::vector<bool> shown(stored.size(), false);
    std::vector<int> gone;
    for (int row = 0; row < list.rowCount(); ++row) {
        auto match = byDrawingNr.find(list.cell(row, MachineListModel::DrawingNr));
        if (match == byDrawingNr.end() || match->empty()) {
            gone.push_back(row);
            continue;
        }
        const Listed& machine = stored[match->front()];
        shown[match->front()] = true;
        match->pop_front();
        if (list.cell(row, MachineListModel::MachineName) == machine.name &&
            list.cell(row, MachineListModel::IpAdres) == machine.ipAdres &&
            groupTagsOf(list.tags(row)) == groupTags(machine.group))
            continue;
        // As after an edit: an Online/Offline tag no longer belongs to the changed machine.
        list.setCell(row, MachineListModel::MachineName, machine.name);
        list.setCell(row, MachineListModel::IpAdres, machine.ipAdres);
        list.setTags(row, groupTags(machine.group));
    }
    for (auto row = gone.rbegin(); row != gone.rend(); ++row)
        list.removeRowAt(*row);
    for (size_t i = 0; i < stored.size(); ++i) {
        if (!shown[i])
            list.appendRow({stored[i].drawingNr, stored[i].name, stored[i].ipAdres, QString(),
                            QString(), QString()},
                           groupTags(stored[i].group));
    }
    // Another Dorvik's probes may have heard a device later than this one did.
    const QHash<QString, MachineListModel::LastAnswered>& answers = read.lastAnswers;
    for (int row = 0; row < list.rowCount(); ++row) {
        const auto answered = answers.find(list.cell(row, MachineListModel::DrawingNr));
        if (answered == answers.end())
            continue;
        for (int device = 0; device < 3; ++device) {
            const QDateTime& fromStore = (*answered)[static_cast<size_t>(device)];
            const QDateTime& inList = list.row(row).lastAnswered[static_cast<size_t>(device)];
            if (fromStore.isValid() && (!inList.isValid() || fromStore > inList))
                list.setLastAnswered(row, MachineListModel::CPU + device, fromStore);
        }
    }
}
