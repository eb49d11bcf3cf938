/*
 * Puts one front on the machine register, whichever backend holds it. The backend is chosen at
 * construction and shared by copies, and nearly every method hands its arguments straight on;
 * store errors pass through to the caller, since nothing is caught here. Two parts have logic of
 * their own: RemoveChangesBefore, which splits a purge into batches, and ReachabilityTable, an
 * in-memory lookup that answers without asking the store again.
 */
#include "MachineStore.h"

#include "MachineStoreBackend.h"
#include "ServerStore.h"
#include "SqliteMachineStore.h"

#include <QElapsedTimer>
#include <QThread>

#include <utility>

MachineStore::MachineStore(QString filePath)
    : m_backend(std::make_shared<SqliteMachineStore>(std::move(filePath)))
{}

MachineStore::MachineStore(std::shared_ptr<MachineStoreBackend> backend)
    : m_backend(std::move(backend))
{}

// Only an empty connection selects the local file. With a server named, localFile is ignored, so a
// server that fails is never silently replaced by the file.
MachineStore MachineStore::forRegister(const QString& connection, const QString& localFile)
{
    if (connection.isEmpty())
        return MachineStore(localFile);
    return MachineStore(serverStore(connection));
}

QString MachineStore::location() const
{
    return m_backend->location();
}

bool MachineStore::isServer() const
{
    return m_backend->isServer();
}

void MachineStore::FirstStartSql() const
{
    m_backend->FirstStartSql();
}

// Nothing is cached here: each call asks the backend anew, and the list returned does not follow
// later edits.
QList<MachineRecord> MachineStore::SelectMachines() const
{
    return m_backend->SelectMachines();
}

std::optional<store::Value> MachineStore::GetSlaveNumber(const QString& DrawingNr,
                                                         qint64 rowId) const
{
    return m_backend->GetSlaveNumber(DrawingNr, rowId);
}

std::optional<store::Value> MachineStore::GetTags(const QString& DrawingNr, qint64 rowId) const
{
    return m_backend->GetTags(DrawingNr, rowId);
}

// Const like the other writes, because it changes the store and not this object, which holds just
// the pointer.
void MachineStore::InsertMachine(const store::Value& DrawingNr, const store::Value& Name,
                                 const store::Value& ipAdres, const store::Value& Projectid,
                                 const store::Value& Extra1, const store::Value& Extra2,
                                 const store::Value& Extra3, const store::Value& Tags,
                                 const store::Value& SlaveNumber) const
{
    // The braces fill the backend's parameter by position. All nine values have the same type, so
    // the compiler would not notice two that were swapped.
    m_backend->InsertMachine(
        {DrawingNr, Name, ipAdres, Projectid, Extra1, Extra2, Extra3, Tags, SlaveNumber});
}

// With EveryRow the new values go to every machine of OldDrawingNr, so the count can exceed one; 0
// means nothing was changed.
int MachineStore::UpdateMachine(const QString& OldDrawingNr, const store::Value& DrawingNr,
                                const store::Value& Name, const store::Value& ipAdres,
                                const store::Value& Tags, const store::Value& SlaveNumber,
                                qint64 rowId) const
{
    return m_backend->UpdateMachine(OldDrawingNr, DrawingNr, Name, ipAdres, Tags, SlaveNumber,
                                    rowId);
}

// Leaving out rowId deletes every machine of the number; pass the row's id to remove just one of
// several that share it.
int MachineStore::DeleteMachine(const QString& DrawingNr, qint64 rowId) const
{
    return m_backend->DeleteMachine(DrawingNr, rowId);
}

ExportRows MachineStore::SelectExportRows(qint64 Projectid) const
{
    return m_backend->SelectExportRows(Projectid);
}

// The answer can be outdated by the time the caller acts on it. Only InsertMachine's own check is
// one step with the insert, so callers must still expect DuplicateDrawingNr.
bool MachineStore::DrawingNrExists(const QString& DrawingNr) const
{
    return m_backend->DrawingNrExists(DrawingNr);
}

QList<StoredMachine> MachineStore::SelectAllMachines() const
{
    return m_backend->SelectAllMachines();
}

QStringList MachineStore::InsertMissingMachines(const QList<StoredMachine>& machines) const
{
    return m_backend->InsertMissingMachines(machines);
}

// The table is a snapshot: a machine edited after this call keeps its old tags and slave number in
// it until the table is read again.
ReachabilityTable MachineStore::SelectReachability() const
{
    return m_backend->SelectReachability();
}

void MachineStore::RecordAnswers(const QList<DeviceAnswer>& answers) const
{
    m_backend->RecordAnswers(answers);
}

QList<DeviceAnswer> MachineStore::SelectLastAnswers() const
{
    return m_backend->SelectLastAnswers();
}

QList<DeviceChange> MachineStore::RecordChanges(const QList<DeviceChange>& changes) const
{
    return m_backend->RecordChanges(changes);
}

QList<DeviceChange> MachineStore::SelectHistory(const QString& DrawingNr) const
{
    return m_backend->SelectHistory(DrawingNr);
}

QList<DeviceChange> MachineStore::SelectLastChanges(const QString& Computer) const
{
    return m_backend->SelectLastChanges(Computer);
}

// Blocks the calling thread until the purge is done, pauses included. If a batch throws, the
// batches before it stay removed and their count is lost to the caller.
int MachineStore::RemoveChangesBefore(const QDateTime& cutoff, const QString& Computer) const
{
    int removed = 0;
    for (;;) {
        // A new timer for each batch, started before the call, so time spent waiting for the lock
        // counts too. The extra millisecond below gives a pause even after a batch that took less
        // than one.
        QElapsedTimer held;
        held.start();
        const int batch = m_backend->RemoveChangesBefore(cutoff, Computer, PurgeBatch);
        removed += batch;
        // A batch that is not full means nothing older is left: 4500 changes go as 2000, 2000 and
        // 500. Exactly 4000 need a third call, which removes 0.
        if (batch < PurgeBatch)
            return removed;
        // As long a pause as the batch held the lock: writers waiting for it get their turn
        // rather than racing a purge that takes it again at once.
        QThread::msleep(static_cast<unsigned long>(held.elapsed()) + 1);
    }
}

// Keeps the lowest row id of each number whatever the order of the calls: after rows 7 and 3 of
// one number, the first is 3.
void ReachabilityTable::add(qint64 rowId, const QString& drawingNr,
                            const StoredReachability& stored)
{
    m_rows.insert(rowId, Row{drawingNr, stored});
    const auto first = m_firstOfNumber.constFind(drawingNr);
    if (first == m_firstOfNumber.constEnd() || rowId < *first)
        m_firstOfNumber.insert(drawingNr, rowId);
}

std::optional<StoredReachability> ReachabilityTable::find(const QString& drawingNr,
                                                          qint64 rowId) const
{
    // EveryRow is turned into the number's first row, and then takes the same path as a given row.
    if (rowId == MachineStore::EveryRow) {
        const auto first = m_firstOfNumber.constFind(drawingNr);
        if (first == m_firstOfNumber.constEnd())
            return std::nullopt;
        rowId = *first;
    }
    const auto row = m_rows.constFind(rowId);
    // The id alone is not enough: a row that holds another number by now gives no result, rather
    // than a different machine's tags and slave number.
    if (row == m_rows.constEnd() || row->drawingNr != drawingNr)
        return std::nullopt;
    return row->stored;
}

QList<DeviceChange> MachineStore::SelectHistoryPage(const HistoryFilter& filter,
                                                    const std::optional<HistoryCursor>& after,
                                                    int count) const
{
    return m_backend->SelectHistoryPage(filter, after, count);
}

HistoryCount MachineStore::CountHistory(const HistoryFilter& filter) const
{
    return m_backend->CountHistory(filter);
}

QList<DeviceChange> MachineStore::SelectHistorySince(const HistoryFilter& filter,
                                                     const QDateTime& from) const
{
    return m_backend->SelectHistorySince(filter, from);
}

QStringList MachineStore::SelectHistoryDrawingNrs() const
{
    return m_backend->SelectHistoryDrawingNrs();
}

// The public way to the private constructor. Ownership is shared, so a caller that keeps its own
// pointer looks at the very backend the store uses.
MachineStore MachineStore::withBackend(std::shared_ptr<MachineStoreBackend> backend)
{
    return MachineStore(std::move(backend));
}

// The range leaves out until itself, so two ranges that meet at one moment do not both cover it.
QList<DeviceTimeline> MachineStore::SelectDeviceTimelines(const QString& DrawingNr,
                                                          const QDateTime& from,
                                                          const QDateTime& until) const
{
    return m_backend->SelectDeviceTimelines(DrawingNr, from, until);
}

// The arguments go on as given. A day cut into 48 buckets, for example, gives parts of 30 minutes.
QList<MachineTimeline> MachineStore::SelectMachineTimelines(const QDateTime& from,
                                                            const QDateTime& until,
                                                            int buckets) const
{
    return m_backend->SelectMachineTimelines(from, until, buckets);
}
