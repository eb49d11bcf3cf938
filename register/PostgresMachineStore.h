#pragma once

#include "MachineStoreBackend.h"
#include "PgConnection.h"

#include <QDeadlineTimer>

#include <memory>
#include <mutex>
#include <vector>

// The register on a PostgreSQL server, shared by a team. The table has the local file's
// columns in the same order; the server keeps drawing numbers unique and announces every
// change on RegisterChannel. The numeric columns hold text there, so that a machine without
// a subnet keeps its empty text; values are written and read back as the local file's
// INTEGER columns give them. One connection serves every copy of the store, one operation at
// a time; one that the server dropped is replaced by the next operation.
class PostgresMachineStore final : public MachineStoreBackend
{
public:
    static constexpr qint64 IdleCheckMs = 500;

    explicit PostgresMachineStore(QString connection);

    QString location() const override;
    bool isServer() const override { return true; }

    void FirstStartSql() override;
    QList<MachineRecord> SelectMachines() override;
    std::optional<store::Value> GetSlaveNumber(const QString& DrawingNr, qint64 rowId) override;
    std::optional<store::Value> GetTags(const QString& DrawingNr, qint64 rowId) override;
    void InsertMachine(const StoredMachine& machine) override;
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
    // A statement's parameters as libpq takes them: UTF-8 texts, or null.
    class Parameters;
    // A History filter's parameters.
    class FilterParameters;

    PgConnection& connection();
    PgResultPtr checked(PgResultPtr result);
    PgResultPtr run(const char* sql, const Parameters& parameters);
    void runScript(const char* sql);
    template <typename Work> auto inTransaction(Work&& work);
    // sql's $1 is the drawing number, $2 the row or EveryRow.
    std::optional<store::Value> firstOfDrawing(const char* sql, const QString& drawingNr,
                                               bool numeric, qint64 rowId = MachineStore::EveryRow);

    QString m_connection;
    std::mutex m_mutex;
    std::unique_ptr<PgConnection> m_server;
    bool m_inTransaction = false;
    QDeadlineTimer m_lastUse;
};
