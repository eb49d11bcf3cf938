/*
 * Gives callers one set of pure virtual operations, so that code holding the base class works the
 * same whichever database answers. The operations cover machine rows, the answers devices gave,
 * the history of their changes and timelines over a period. The class keeps no state: connection,
 * locking and transactions belong to the implementation, as in PostgresMachineStore. Results come
 * back as whole values, not as a query left open.
 */
#pragma once

#include "MachineStore.h"

// Where a register is kept: the local SQLite file or a PostgreSQL server. Every operation
// throws StoreError when the store fails; see MachineStore for what each one does.
class MachineStoreBackend
{
public:
    // Deleting through a base pointer has to reach the implementation's destructor, which in
    // PostgresMachineStore releases the connection it owns.
    virtual ~MachineStoreBackend() = default;

    // The file path, or the server without any password, for messages.
    virtual QString location() const = 0;
    virtual bool isServer() const = 0;

    virtual void FirstStartSql() = 0;
    virtual QList<MachineRecord> SelectMachines() = 0;
    virtual std::optional<store::Value> GetSlaveNumber(const QString& DrawingNr, qint64 rowId) = 0;
    virtual std::optional<store::Value> GetTags(const QString& DrawingNr, qint64 rowId) = 0;
    virtual void InsertMachine(const StoredMachine& machine) = 0;
    // OldDrawingNr and rowId find the row while DrawingNr is what it gets, so a machine can be
    // renumbered. The five new values share one type: arguments in the wrong order, such as
    // SlaveNumber before Tags, still compile.
    virtual int UpdateMachine(const QString& OldDrawingNr, const store::Value& DrawingNr,
                              const store::Value& Name, const store::Value& ipAdres,
                              const store::Value& Tags, const store::Value& SlaveNumber,
                              qint64 rowId) = 0;
    virtual int DeleteMachine(const QString& DrawingNr, qint64 rowId) = 0;
    virtual ExportRows SelectExportRows(qint64 Projectid) = 0;
    virtual bool DrawingNrExists(const QString& DrawingNr) = 0;

    virtual QList<StoredMachine> SelectAllMachines() = 0;
    virtual QStringList InsertMissingMachines(const QList<StoredMachine>& machines) = 0;

    virtual ReachabilityTable SelectReachability() = 0;
    virtual void RecordAnswers(const QList<DeviceAnswer>& answers) = 0;
    virtual QList<DeviceAnswer> SelectLastAnswers() = 0;

    virtual QList<DeviceChange> RecordChanges(const QList<DeviceChange>& changes) = 0;
    virtual QList<DeviceChange> SelectHistory(const QString& DrawingNr) = 0;
    virtual QList<DeviceChange> SelectLastChanges(const QString& Computer) = 0;
    // One batch of at most `batch` changes, in a write of its own.
    virtual int RemoveChangesBefore(const QDateTime& cutoff, const QString& Computer,
                                    int batch) = 0;

    // Without a cursor there is nothing to continue from, so an empty `after` asks for the first
    // page.
    virtual QList<DeviceChange> SelectHistoryPage(const HistoryFilter& filter,
                                                  const std::optional<HistoryCursor>& after,
                                                  int count) = 0;
    virtual HistoryCount CountHistory(const HistoryFilter& filter) = 0;
    virtual QList<DeviceChange> SelectHistorySince(const HistoryFilter& filter,
                                                   const QDateTime& from) = 0;
    virtual QStringList SelectHistoryDrawingNrs() = 0;

    virtual QList<DeviceTimeline> SelectDeviceTimelines(const QString& DrawingNr,
                                                        const QDateTime& from,
                                                        const QDateTime& until) = 0;
    virtual QList<MachineTimeline> SelectMachineTimelines(const QDateTime& from,
                                                          const QDateTime& until, int buckets) = 0;
};
