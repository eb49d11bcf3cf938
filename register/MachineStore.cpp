#include "MachineStore.h"

#include "MachineStoreBackend.h"
#include "RegisterConnection.h"
#include "SqliteMachineStore.h"
#ifdef DORVIK_WITH_POSTGRESQL
#include "PostgresMachineStore.h"
#endif

#include <utility>

namespace {

#ifndef DORVIK_WITH_POSTGRESQL
// This build has no server support: every use of a server register says so.
class UnsupportedServerStore final : public MachineStoreBackend
{
public:
    explicit UnsupportedServerStore(QString connection) : m_connection(std::move(connection)) {}

    QString location() const override { return RegisterConnection(m_connection).description(); }
    bool isServer() const override { return true; }
    void FirstStartSql() override { fail(); }
    QList<MachineRecord> SelectMachines() override { fail(); }
    std::optional<store::Value> GetSlaveNumber(const QString&) override { fail(); }
    std::optional<store::Value> GetTags(const QString&) override { fail(); }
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
    QHash<QString, StoredReachability> SelectReachability() override { fail(); }
    void RecordAnswers(const QList<DeviceAnswer>&) override { fail(); }
    QList<DeviceAnswer> SelectLastAnswers() override { fail(); }
    QList<DeviceChange> RecordChanges(const QList<DeviceChange>&) override { fail(); }
    QList<DeviceChange> SelectHistory(const QString&) override { fail(); }
    QList<DeviceChange> SelectLastChanges(const QString&) override { fail(); }
    int RemoveChangesBefore(const QDateTime&) override { fail(); }

private:
    [[noreturn]] static void fail()
    {
        throw StoreError("this build of Dorvik keeps the register on this computer only; "
                         "a register on a PostgreSQL server is not supported");
    }

    QString m_connection;
};
#endif

std::shared_ptr<MachineStoreBackend> serverBackend(const QString& connection)
{
#ifdef DORVIK_WITH_POSTGRESQL
    return std::make_shared<PostgresMachineStore>(connection);
#else
    return std::make_shared<UnsupportedServerStore>(connection);
#endif
}

} // namespace

MachineStore::MachineStore(QString filePath)
    : m_backend(std::make_shared<SqliteMachineStore>(std::move(filePath)))
{}

MachineStore::MachineStore(std::shared_ptr<MachineStoreBackend> backend)
    : m_backend(std::move(backend))
{}

MachineStore MachineStore::forRegister(const QString& connection, const QString& localFile)
{
    if (connection.isEmpty())
        return MachineStore(localFile);
    return MachineStore(serverBackend(connection));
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

QList<MachineRecord> MachineStore::SelectMachines() const
{
    return m_backend->SelectMachines();
}

std::optional<store::Value> MachineStore::GetSlaveNumber(const QString& DrawingNr) const
{
    return m_backend->GetSlaveNumber(DrawingNr);
}

std::optional<store::Value> MachineStore::GetTags(const QString& DrawingNr) const
{
    return m_backend->GetTags(DrawingNr);
}

void MachineStore::InsertMachine(const store::Value& DrawingNr, const store::Value& Name,
                                 const store::Value& ipAdres, const store::Value& Projectid,
                                 const store::Value& Extra1, const store::Value& Extra2,
                                 const store::Value& Extra3, const store::Value& Tags,
                                 const store::Value& SlaveNumber) const
{
    m_backend->InsertMachine(
        {DrawingNr, Name, ipAdres, Projectid, Extra1, Extra2, Extra3, Tags, SlaveNumber});
}

int MachineStore::UpdateMachine(const QString& OldDrawingNr, const store::Value& DrawingNr,
                                const store::Value& Name, const store::Value& ipAdres,
                                const store::Value& Tags, const store::Value& SlaveNumber,
                                qint64 rowId) const
{
    return m_backend->UpdateMachine(OldDrawingNr, DrawingNr, Name, ipAdres, Tags, SlaveNumber,
                                    rowId);
}

int MachineStore::DeleteMachine(const QString& DrawingNr, qint64 rowId) const
{
    return m_backend->DeleteMachine(DrawingNr, rowId);
}

ExportRows MachineStore::SelectExportRows(qint64 Projectid) const
{
    return m_backend->SelectExportRows(Projectid);
}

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

QHash<QString, StoredReachability> MachineStore::SelectReachability() const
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

int MachineStore::RemoveChangesBefore(const QDateTime& cutoff) const
{
    return m_backend->RemoveChangesBefore(cutoff);
}
