/*
 * Merges a fresh store read into a list that is already on show. applyStoredList pairs list rows
 * with stored machines, first by stored id and then by drawing number, updates the pairs in place,
 * removes rows without a partner, appends machines without a row, and last takes over later answer
 * times. The pairs are held by row index, so rows may be removed or added only once every pair has
 * been handled.
 */
#include "MachineListRefresh.h"

#include "MachineListLoading.h"

#include "MachineStore.h"
#include "ui/MachineListModel.h"
#include "ui/Reachability.h"

#include <QHash>

#include <deque>
#include <optional>
#include <vector>

namespace {

// A stored machine as the texts the list shows, so that cells can be compared directly.
struct Listed
{
    QString drawingNr;
    QString name;
    QString ipAdres;
    QString group;
    qint64 id = 0;
};

// Leaves out the Online/Offline tags, which the store's group does not carry; otherwise a probed
// row would always look changed.
QStringList groupTagsOf(const QStringList& tags)
{
    QStringList groups;
    for (const QString& tag : tags) {
        if (!isReachabilityTag(tag))
            groups.append(tag);
    }
    return groups;
}

// An empty group gives no tags rather than one empty tag, so it equals an untagged row.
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
    QHash<qint64, size_t> byId;
    QHash<QString, std::deque<size_t>> byDrawingNr;
    QHash<QString, int> holders;
    for (const MachineRecord& machine : machines) {
        const QString drawingNr = store::textOf(machine.DrawingNr);
        // The maps hold indexes into stored, taken before the push_back below, when size() is the
        // place the machine will get.
        byId.insert(machine.id, stored.size());
        byDrawingNr[drawingNr].push_back(stored.size());
        ++holders[drawingNr];
        stored.push_back({drawingNr, store::textOf(machine.Name), store::textOf(machine.ipAdres),
                          store::textOf(machine.Tags), machine.id});
    }

    // A row that knows its stored machine keeps it, even when the number changed meanwhile;
    // the others take the first machine of their number that no row has taken.
    std::vector<bool> shown(stored.size(), false);
    std::vector<std::optional<size_t>> match(static_cast<size_t>(list.rowCount()));
    for (int row = 0; row < list.rowCount(); ++row) {
        const auto found = byId.constFind(list.row(row).storeId);
        if (list.row(row).storeId != 0 && found != byId.constEnd()) {
            match[static_cast<size_t>(row)] = *found;
            shown[*found] = true;
        }
    }
    for (int row = 0; row < list.rowCount(); ++row) {
        // A row that knows its id but was not matched above has lost its machine; it must not take
        // another one of the same number. This pass runs second so that it cannot claim a machine
        // that a later row holds by id.
        if (list.row(row).storeId != 0)
            continue;
        std::deque<size_t>& candidates = byDrawingNr[list.cell(row, MachineListModel::DrawingNr)];
        // Skips machines claimed by id: with a number stored at places 0 and 3 and place 0 taken,
        // the row gets 3.
        while (!candidates.empty() && shown[candidates.front()])
            candidates.pop_front();
        if (candidates.empty())
            continue;
        match[static_cast<size_t>(row)] = candidates.front();
        shown[candidates.front()] = true;
        candidates.pop_front();
    }

    std::vector<int> gone;
    for (int row = 0; row < list.rowCount(); ++row) {
        if (!match[static_cast<size_t>(row)]) {
            gone.push_back(row);
            continue;
        }
        const Listed& machine = stored[*match[static_cast<size_t>(row)]];
        // Done even for unchanged rows, as a machine added or removed elsewhere changes how many
        // share the number.
        list.setStoreIdentity(row, machine.id, holders.value(machine.drawingNr));
        if (list.cell(row, MachineListModel::DrawingNr) == machine.drawingNr &&
            list.cell(row, MachineListModel::MachineName) == machine.name &&
            list.cell(row, MachineListModel::IpAdres) == machine.ipAdres &&
            groupTagsOf(list.tags(row)) == groupTags(machine.group))
            continue;
        // As after an edit: an Online/Offline tag no longer belongs to the changed machine.
        list.setCell(row, MachineListModel::DrawingNr, machine.drawingNr);
        list.setCell(row, MachineListModel::MachineName, machine.name);
        list.setCell(row, MachineListModel::IpAdres, machine.ipAdres);
        list.setTags(row, groupTags(machine.group));
    }
    // From the last row up, so the remaining indexes stay right: removing row 2 first would turn
    // row 5 into row 4.
    for (auto row = gone.rbegin(); row != gone.rend(); ++row)
        list.removeRowAt(*row);
    for (size_t i = 0; i < stored.size(); ++i) {
        if (shown[i])
            continue;
        const int row = list.appendRow({stored[i].drawingNr, stored[i].name, stored[i].ipAdres,
                                        QString(), QString(), QString()},
                                       groupTags(stored[i].group));
        list.setStoreIdentity(row, stored[i].id, holders.value(stored[i].drawingNr));
    }
    // Another Dorvik's probes may have heard a device later than this one did.
    const QHash<QString, MachineListModel::LastAnswered>& answers = read.lastAnswers;
    // Runs last, so that appended rows and rows with a changed number are looked up by their
    // current number.
    for (int row = 0; row < list.rowCount(); ++row) {
        const auto answered = answers.find(list.cell(row, MachineListModel::DrawingNr));
        if (answered == answers.end())
            continue;
        // Relies on the device columns following CPU in the same order as deviceIndex counts.
        for (int device = 0; device < 3; ++device) {
            const QDateTime& fromStore = (*answered)[static_cast<size_t>(device)];
            const QDateTime& inList = list.row(row).lastAnswered[static_cast<size_t>(device)];
            if (fromStore.isValid() && (!inList.isValid() || fromStore > inList))
                list.setLastAnswered(row, MachineListModel::CPU + device, fromStore);
        }
    }
}
