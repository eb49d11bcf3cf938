/*
 * Stands in for the server store in a build without server support. serverStore still returns a
 * real object, so a caller needs no null test and can ask it where the register is; the operations
 * on the data throw StoreError through the one function fail. Making the object checks nothing, so
 * the error comes at the first operation and not when the connection is chosen.
 */
#include "ServerStore.h"

#include "MachineStoreBackend.h"
#include "RegisterConnection.h"

#include <utility>

namespace {

// This build has no server support: every use of a server register says so.
class UnsupportedServerStore final : public MachineStoreBackend
{
public:
    explicit UnsupportedServerStore(QString connection) : m_connection(std::move(connection)) {}

    // Needs no server, as the description is made from the connection text alone; it can still
    // name the place when the operations fail.
    QString location() const override { return RegisterConnection(m_connection).description(); }
    // Stays true, since the register named is on a server even though this build cannot open it.
    bool isServer() const override { return true; }
    void FirstStartSql() override { fail(); }
    // No return value is needed here or below, because fail does not return.
    QList<MachineRecord> SelectMachines() override { fail(); }
    std::optional<store::Value> GetSlaveNumber(const QString&, qint64) override { fail(); }
    std::optional<store::Value> GetTags(const QString&, qint64) override { fail(); }
    void InsertMachine(const StoredMachine&) override { fail(); }
    int UpdateMachine(const QString&, const store::Value&, const store::Value&, const store::Value&,
                      const store::Value&, const store::Value&, qint64) override
    {
        fail();
    }
    int DeleteMachine(const QString&, qint64) override { fail(); }
    ExportRows SelectExportRows(qint64) override { fail(); }
    bool DrawingNrExists(const QString&) override { fail(); }
    QList<StoredMachine> SelectAllMachines() override { fail(); }
    QStringList InsertMissingMachines(const QList<StoredMachine>&) override { fail(); }
    ReachabilityTable SelectReachability() override { fail(); }
    void RecordAnswers(const QList<DeviceAnswer>&) override { fail(); }
    QList<DeviceAnswer> SelectLastAnswers() override { fail(); }
    QList<DeviceChange> RecordChanges(const QList<DeviceChange>&) override { fail(); }
    QList<DeviceChange> SelectHistory(const QString&) override { fail(); }
    QList<DeviceChange> SelectLastChanges(const QString&) override { fail(); }
    int RemoveChangesBefore(const QDateTime&, const QString&, int) override { fail(); }
    QList<DeviceChange> SelectHistoryPage(const HistoryFilter&, const std::optional<HistoryCursor>&,
                                          int) override
    {
        fail();
    }
    HistoryCount CountHistory(const HistoryFilter&) override { fail(); }
    QList<DeviceChange> SelectHistorySince(const HistoryFilter&, const QDateTime&) override
    {
        fail();
    }
    QStringList SelectHistoryDrawingNrs() override { fail(); }
    QList<DeviceTimeline> SelectDeviceTimelines(const QString&, const QDateTime&,
                                                const QDateTime&) override
    {
        fail();
    }
    QList<MachineTimeline> SelectMachineTimelines(const QDateTime&, const QDateTime&, int) override
    {
        fail();
    }

private:
    // noreturn lets the overrides with a result end in this call without a return statement, so
    // fail must throw on every path.
    [[noreturn]] static void fail()
    {
        throw StoreError("this build of Dorvik keeps the register on this computer only; "
                         "a register on a PostgreSQL server is not supported");
    }

    QString m_connection;
};

} // namespace

std::shared_ptr<MachineStoreBackend> serverStore(const QString& connection)
{
    // The text is kept for location only; nothing connects with it.
    return std::make_shared<UnsupportedServerStore>(connection);
}
