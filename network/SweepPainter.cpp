/*
 * Gathers probe answers between ticks of a one-shot timer and writes them to the list model as one
 * batch of row updates. A sweep starts with prepare, which resets the bookkeeping; take then
 * collects answers, paint writes them, and finish settles the rows still awaiting a verdict.
 * Machines are tracked by id and turned into row numbers only when needed, since rows can move or
 * vanish in between. An edit during a sweep goes another way: onListChanged marks the id,
 * replanEdited reads the store on a worker thread, and replan hands the machine to the prober
 * again.
 */
#include "SweepPainter.h"

#include "ui/MachineListModel.h"
#include "ui/Reachability.h"

#include <algorithm>
#include <utility>

namespace {

const QString Online = QStringLiteral("Online");
const QString Offline = QStringLiteral("Offline");

// Relies on the device columns following CPU without a break, in the order of deviceIndex.
int columnOf(DeviceKind device)
{
    return MachineListModel::CPU + static_cast<int>(deviceIndex(device));
}

} // namespace

SweepPainter::SweepPainter(MachineListModel* list, Prober* prober, MachineStore store,
                           QObject* parent)
    : QObject(parent), m_list(list), m_prober(prober), m_store(std::move(store))
{
    // The first answer of a batch starts the timer and later ones join it, so an answer waits
    // about one interval at most.
    m_paintTimer.setSingleShot(true);
    m_paintTimer.setInterval(PaintInterval);
    connect(&m_paintTimer, &QTimer::timeout, this, &SweepPainter::paint);
    connect(prober, &Prober::answered, this, &SweepPainter::take);
    if (!m_list)
        return;
    connect(m_list, &MachineListModel::dataChanged, this, &SweepPainter::onListChanged);
    // Removal and reset take two signals each: the ids are noted while the rows still exist, and
    // withdrawn once the model has changed.
    connect(m_list, &MachineListModel::rowsAboutToBeRemoved, this, &SweepPainter::onRowsLeaving);
    connect(m_list, &MachineListModel::rowsRemoved, this, &SweepPainter::withdrawLeaving);
    connect(m_list, &MachineListModel::modelAboutToBeReset, this, &SweepPainter::onListReset);
    connect(m_list, &MachineListModel::modelReset, this, &SweepPainter::withdrawLeaving);
}

// The row must be in range; callers check it first.
ProbeMachine SweepPainter::machineAt(int row, const ReachabilityTable& stored) const
{
    const MachineListModel::Row& listed = m_list->row(row);
    const QString& drawingNr = listed.cells[MachineListModel::DrawingNr];
    return ProbeMachine{listed.id, drawingNr, listed.cells[MachineListModel::IpAdres],
                        stored.find(drawingNr, listed.storeId), listed.storeId};
}

// Forgets the previous sweep, including answers not yet painted. Rows out of range are skipped. A
// row without a probe plan is still returned and cleared, but awaits no verdict, so finish leaves
// its tags alone.
std::vector<ProbeMachine> SweepPainter::prepare(const std::vector<int>& rows,
                                                const ReachabilityTable& stored, Cells cells)
{
    m_gathered.clear();
    m_groups.clear();
    m_edited.clear();
    m_awaitingVerdict.clear();
    m_answersShown = 0;
    if (!m_list)
        return {};
    std::vector<ProbeMachine> machines;
    std::vector<int> cleared;
    for (const int row : rows) {
        if (row < 0 || row >= m_list->rowCount())
            continue;
        machines.push_back(machineAt(row, stored));
        if (const std::optional<ProbePlan> plan = planProbes(machines.back())) {
            m_groups.insert(machines.back().id, plan->group);
            // Kept cells keep their verdict until a new one comes.
            if (cells == Cells::Clear)
                m_awaitingVerdict.insert(machines.back().id);
        }
        cleared.push_back(row);
    }
    if (cells == Cells::Clear)
        clearDeviceCells(cleared);
    return machines;
}

void SweepPainter::clearDeviceCells(const std::vector<int>& rows)
{
    std::vector<MachineListModel::RowUpdate> updates;
    for (const int row : rows) {
        MachineListModel::RowUpdate update{row};
        for (const DeviceKind device : MachineDevices)
            update.cells[columnOf(device)] = QString();
        updates.push_back(std::move(update));
    }
    // Marks the change as the painter's own, so that onListChanged does not take it for an edit
    // and plan the rows again.
    m_writing = true;
    m_list->updateRows(std::move(updates));
    m_writing = false;
}

void SweepPainter::take(const ProbeAnswer& answer)
{
    m_gathered.push_back(answer);
    // Restarting a running timer here would put the paint off for as long as answers keep coming.
    if (!m_paintTimer.isActive())
        m_paintTimer.start();
}

void SweepPainter::paint()
{
    // finish calls this directly, so a tick may still be pending.
    m_paintTimer.stop();
    if (!m_list || !m_prober)
        return;
    // Built anew for each paint, because rows may have moved since the last one; one pass over the
    // list serves all the gathered answers.
    QHash<quint64, int> rowOfId;
    rowOfId.reserve(m_list->rowCount());
    for (int row = 0; row < m_list->rowCount(); ++row)
        rowOfId.insert(m_list->row(row).id, row);
    std::vector<MachineListModel::RowUpdate> updates;
    // Maps a row to its place in updates, so that a row gets a single update. If CPU and HMI of
    // row 7 both answered, the first adds an entry and the second fills another cell of it.
    QHash<int, size_t> updateOfRow;
    for (const ProbeAnswer& answer : m_gathered) {
        const auto row = rowOfId.constFind(answer.machine);
        if (row == rowOfId.constEnd())
            continue;
        auto slot = updateOfRow.constFind(*row);
        if (slot == updateOfRow.constEnd()) {
            // The size before push_back is the index the new entry will have.
            slot = updateOfRow.insert(*row, updates.size());
            updates.push_back(MachineListModel::RowUpdate{*row});
        }
        MachineListModel::RowUpdate& update = updates[*slot];
        update.cells[columnOf(answer.device)] = answer.reachable ? Online : Offline;
        // A silent device keeps the time of its earlier answer.
        if (answer.reachable)
            update.lastAnswered[deviceIndex(answer.device)] = answer.at;
        // Only an answer that carries a verdict touches the tags; it replaces them with the
        // verdict and the planned group.
        if (answer.verdict) {
            update.tags =
                QStringList{*answer.verdict ? Online : Offline, m_groups.value(answer.machine)};
            m_awaitingVerdict.remove(answer.machine);
        }
    }
    m_gathered.clear();
    m_writing = true;
    m_list->updateRows(std::move(updates));
    m_writing = false;
    // No signal when the prober's count has not moved, as when finish follows directly on a
    // timer's paint.
    if (m_answersShown == m_prober->answersTaken())
        return;
    m_answersShown = m_prober->answersTaken();
    Q_EMIT painted(m_answersShown);
}

void SweepPainter::finish()
{
    // Must come first: verdicts still gathered take their machines out of m_awaitingVerdict, which
    // would otherwise lose their tags below.
    paint();
    if (!m_list)
        return;
    std::vector<MachineListModel::RowUpdate> updates;
    // Emptying the set means a second call strips nothing more. Ids of rows that have left the
    // list are still in it and are skipped here.
    for (const quint64 id : std::exchange(m_awaitingVerdict, {})) {
        const int row = m_list->rowOfId(id);
        if (row < 0)
            continue;
        QStringList tags = m_list->tags(row);
        tags.removeIf([](const QString& tag) { return isReachabilityTag(tag); });
        // Nothing was removed, so the row needs no update.
        if (tags.size() == m_list->tags(row).size())
            continue;
        MachineListModel::RowUpdate update{row};
        update.tags = tags;
        updates.push_back(std::move(update));
    }
    // Blocks of adjacent rows come in row order.
    std::sort(updates.begin(), updates.end(),
              [](const auto& a, const auto& b) { return a.row < b.row; });
    m_writing = true;
    m_list->updateRows(std::move(updates));
    m_writing = false;
}

void SweepPainter::dropGathered(quint64 id)
{
    std::erase_if(m_gathered, [id](const ProbeAnswer& answer) { return answer.machine == id; });
}

void SweepPainter::onListChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                 const QList<int>& roles)
{
    // Only an edit of the machine itself (number, name, octet) changes what is probed.
    if (m_writing || !m_prober || !m_prober->isRunning() ||
        topLeft.column() > MachineListModel::IpAdres || !roles.contains(Qt::DisplayRole))
        return;
    // A set that already holds ids means a call is queued, or a read is under way whose end will
    // look at the set again. One edit that raises several changes thus leads to one replan.
    const bool replanQueued = !m_edited.isEmpty();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const quint64 id = m_list->row(row).id;
        if (m_edited.contains(id))
            continue;
        // Answers still coming are for the old values; the row is planned again once the
        // edit has written all of its cells.
        m_edited.insert(id);
        // Both sides must forget the old values: answers waiting here to be painted, and those the
        // prober has yet to deliver.
        dropGathered(id);
        m_prober->invalidate(id);
    }
    if (!replanQueued && !m_edited.isEmpty())
        QMetaObject::invokeMethod(this, &SweepPainter::replanEdited, Qt::QueuedConnection);
}

void SweepPainter::replanEdited()
{
    // One read at a time; edits made meanwhile follow when it is in.
    if (m_reading || !m_list || !m_prober)
        return;
    // Copies of what the store is asked for, so that the worker thread never touches the list
    // model.
    struct Edited
    {
        quint64 id;
        QString drawingNr;
        qint64 storeId;
    };
    QList<Edited> edited;
    for (const quint64 id : std::exchange(m_edited, {})) {
        const int row = m_list->rowOfId(id);
        if (row < 0) {
            m_prober->withdraw(id);
            continue;
        }
        const MachineListModel::Row& listed = m_list->row(row);
        edited.append({id, listed.cells[MachineListModel::DrawingNr], listed.storeId});
    }
    if (edited.isEmpty())
        return;
    m_reading = true;
    // The task works on its own copy of the store. It may use this because QThreadPool's
    // destructor waits for running tasks.
    m_reader.start([this, store = m_store, edited] {
        ReachabilityTable stored;
        QList<quint64> ids;
        for (const Edited& machine : edited) {
            // Added before the store is read, so a machine whose read fails or finds no tags is
            // still replanned, just without stored values.
            ids.append(machine.id);
            try {
                if (const std::optional<store::Value> tags =
                        store.GetTags(machine.drawingNr, machine.storeId))
                    stored.add(machine.storeId, machine.drawingNr,
                               StoredReachability{
                                   *tags, store.GetSlaveNumber(machine.drawingNr, machine.storeId)
                                              .value_or(store::Value())});
            } catch (const StoreError&) {
                // Not probed: an unreadable store tells nothing to probe with.
            }
        }
        // Brings the result back to the painter's thread, the only one that touches m_reading,
        // m_edited and the list.
        QMetaObject::invokeMethod(
            this,
            [this, ids, stored] {
                // Reset before replanEdited is called, which returns at once while a read is
                // marked as running.
                m_reading = false;
                replan(ids, stored);
                if (!m_edited.isEmpty())
                    replanEdited();
            },
            Qt::QueuedConnection);
    });
}

void SweepPainter::replan(const QList<quint64>& edited, const ReachabilityTable& stored)
{
    if (!m_list || !m_prober)
        return;
    for (const quint64 id : edited) {
        // Edited again while its values were read: planned with the newer ones.
        if (m_edited.contains(id))
            continue;
        const int row = m_list->rowOfId(id);
        if (row < 0) {
            m_prober->withdraw(id);
            continue;
        }
        // The cells show answers for the values before the edit.
        clearDeviceCells({row});
        const ProbeMachine machine = machineAt(row, stored);
        // Dropped first, so that a machine whose new values give no plan keeps neither its old
        // group nor a place among those awaiting a verdict.
        m_groups.remove(id);
        m_awaitingVerdict.remove(id);
        if (const std::optional<ProbePlan> plan = planProbes(machine)) {
            m_groups.insert(id, plan->group);
            m_awaitingVerdict.insert(id);
        }
        m_prober->replan(machine);
    }
}

// After the removal these row numbers would lead to other machines or to none.
void SweepPainter::onRowsLeaving(const QModelIndex&, int first, int last)
{
    for (int row = first; row <= last; ++row)
        m_leaving.push_back(m_list->row(row).id);
}

void SweepPainter::onListReset()
{
    // A reload gives every row a new identity.
    for (int row = 0; row < m_list->rowCount(); ++row)
        m_leaving.push_back(m_list->row(row).id);
}

void SweepPainter::withdrawLeaving()
{
    // After the list has settled: the prober may end the sweep, which paints.
    for (const quint64 id : std::exchange(m_leaving, {})) {
        dropGathered(id);
        // A replan already queued then passes over this machine.
        m_edited.remove(id);
        if (m_prober)
            m_prober->withdraw(id);
    }
}
