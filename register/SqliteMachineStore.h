/*
 * Extends MachineStoreBackend with an implementation whose own state is just the path of an SQLite
 * file, so whatever lasts from one call to the next lies in that file. Callers work through the
 * overridden operations, which take plain values and hand back lists, optionals and counts by
 * value. No result holds on to the store through a cursor or an open query.
 */
#pragma once

#include "MachineStoreBackend.h"

// The register in one SQLite file. Each operation opens its own connection, runs its
// statements with every value bound, and closes again, so no connection crosses threads.
class SqliteMachineStore final : public MachineStoreBackend
{
public:
    explicit SqliteMachineStore(QString filePath);

    QString location() const override;
    bool isServer() const override { return false; }

    void FirstStartSql() override;
    QList<MachineRecord> SelectMachines() override;
    // The return type keeps two cases apart: an empty optional is no value at all, while a filled
    // one may still hold a null store::Value.
    std::optional<store::Value> GetSlaveNumber(const QString& DrawingNr, qint64 rowId) override;
    std::optional<store::Value> GetTags(const QString& DrawingNr, qint64 rowId) override;
    void InsertMachine(const StoredMachine& machine) override;
    // The old drawing number is passed apart from the new one, so one call can express a change of
    // the drawing number itself.
    int UpdateMachine(const QString& OldDrawingNr, const store::Value& DrawingNr,
                      const store::Value& Name, const store::Value& ipAdres,
                      const store::Value& Tags, const store::Value& SlaveNumber,
                      qint64 rowId) override;
    int DeleteMachine(const QString& DrawingNr, qint64 rowId) override;
    ExportRows SelectExportRows(qint64 Projectid) override;
    bool DrawingNrExists(const QString& DrawingNr) override;
    QList<StoredMachine> SelectAllMachines() override;
    QStringList InsertMissingMachines(const QList<StoredMachine>& machines) override;
    ReachabilityTable SelectReachability() override;
    void RecordAnswers(const QList<DeviceAnswer>& answers) override;
    QList<DeviceAnswer> SelectLastAnswers() override;
    QList<DeviceChange> RecordChanges(const QList<DeviceChange>& changes) override;
    QList<DeviceChange> SelectHistory(const QString& DrawingNr) override;
    QList<DeviceChange> SelectLastChanges(const QString& Computer) override;
    int RemoveChangesBefore(const QDateTime& cutoff, const QString& Computer, int batch) override;

    // A caller without a cursor from an earlier page passes an empty optional for after.
    QList<DeviceChange> SelectHistoryPage(const HistoryFilter& filter,
                                          const std::optional<HistoryCursor>& after,
                                          int count) override;
    HistoryCount CountHistory(const HistoryFilter& filter) override;
    QList<DeviceChange> SelectHistorySince(const HistoryFilter& filter,
                                           const QDateTime& from) override;
    QStringList SelectHistoryDrawingNrs() override;

    QList<DeviceTimeline> SelectDeviceTimelines(const QString& DrawingNr, const QDateTime& from,
                                                const QDateTime& until) override;
    QList<MachineTimeline> SelectMachineTimelines(const QDateTime& from, const QDateTime& until,
                                                  int buckets) override;

private:
    // A path and not an open connection, because each operation opens its own.
    QString m_filePath;
};
