#pragma once

#include "HistoryQuery.h"
#include "StoreValue.h"
#include "TimelineQuery.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

// One machine as the list loads it, in the order SelectMachines returns the columns.
struct MachineRecord
{
    store::Value DrawingNr;
    store::Value Name;
    store::Value ipAdres;
    store::Value Extra1;
    store::Value Extra2;
    store::Value Extra3;
    store::Value Tags;
    store::Value SlaveNumber;
    qint64 id = 0; // the stored row's identity
};

// Every column a machine has in the store but its row identity, as InsertMachine takes them.
struct StoredMachine
{
    store::Value DrawingNr;
    store::Value Name;
    store::Value ipAdres;
    store::Value Projectid;
    store::Value Extra1;
    store::Value Extra2;
    store::Value Extra3;
    store::Value Tags;
    store::Value SlaveNumber;

    bool operator==(const StoredMachine&) const = default;
};

// When one device of a machine last answered a probe.
struct DeviceAnswer
{
    QString DrawingNr;
    QString Device; // "CPU", "HMI" or "IO"
    QDateTime Time;
};

// A device of a machine that began or stopped answering, as one computer's watch saw it.
struct DeviceChange
{
    QString DrawingNr;
    QString Device; // "CPU", "HMI" or "IO"
    QString Address;
    bool Answered = false; // "up" when it began answering, "down" when it fell silent
    QDateTime Time;        // UTC
    QString Computer;
    // The stored machine whose address it is; 0 in changes stored before rows were told apart.
    qint64 MachineId = 0;

    bool operator==(const DeviceChange&) const = default;
};

// What a probe of a machine needs from the store.
struct StoredReachability
{
    store::Value Tags;
    store::Value SlaveNumber;
};

// What the store holds for probing, of every stored machine.
class ReachabilityTable
{
public:
    void add(qint64 rowId, const QString& drawingNr, const StoredReachability& stored);
    // The stored machine rowId while it still holds drawingNr; without a row (0), the first
    // stored machine of the number.
    std::optional<StoredReachability> find(const QString& drawingNr, qint64 rowId) const;

private:
    struct Row
    {
        QString drawingNr;
        StoredReachability stored;
    };
    QHash<qint64, Row> m_rows;
    QHash<QString, qint64> m_firstOfNumber;
};

struct ExportRows
{
    QStringList columns;
    QList<QList<store::Value>> rows;
};

// Any failure of the store: a file that cannot be opened, a lock held past the wait, a server
// that cannot be reached or refuses the login, disk full, ...
class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

// The register keeps one machine per drawing number: a second machine with a stored number is
// refused with this.
class DuplicateDrawingNr : public StoreError
{
public:
    using StoreError::StoreError;
};

// A machine of a batch that the store refused; index is its place in the batch.
class MachineNotStored : public StoreError
{
public:
    MachineNotStored(qsizetype index, const std::string& reason)
        : StoreError(reason), m_index(index)
    {}
    qsizetype index() const { return m_index; }

private:
    qsizetype m_index;
};

class MachineStoreBackend;

// The machine register, table tbMachines, in the local SQLite file or on a PostgreSQL server,
// and beside it tbLastSeen, the last answer of each device, which follows its machine's drawing
// number, and device_history, the changes the watches saw, which stay when a machine goes. Copies
// share one connection to the same store; operations may be called from any thread.
class MachineStore
{
public:
    static constexpr int BusyTimeoutMs = 5000;

    // The local register file.
    explicit MachineStore(QString filePath);
    // connection empty: the local file; otherwise the server it names (libpq's key=value or
    // URL form). Without server support built in, a server fails every operation.
    static MachineStore forRegister(const QString& connection, const QString& localFile);

    // What the messages name: the file, or the server without a password.
    QString location() const;
    bool isServer() const;

    void FirstStartSql() const;

    // Every stored machine of a drawing number, or the one row `rowId` of it (registers of
    // older versions may hold a number twice).
    static constexpr qint64 EveryRow = 0;

    QList<MachineRecord> SelectMachines() const;
    // Of the stored machine rowId while it holds DrawingNr; of the number's first stored
    // machine with EveryRow.
    std::optional<store::Value> GetSlaveNumber(const QString& DrawingNr,
                                               qint64 rowId = EveryRow) const;
    std::optional<store::Value> GetTags(const QString& DrawingNr, qint64 rowId = EveryRow) const;
    // Throws DuplicateDrawingNr when the store already holds DrawingNr; the check and the
    // insert are one write, so two adds of one number at the same moment store it once.
    void InsertMachine(const store::Value& DrawingNr, const store::Value& Name,
                       const store::Value& ipAdres, const store::Value& Projectid,
                       const store::Value& Extra1, const store::Value& Extra2,
                       const store::Value& Extra3, const store::Value& Tags,
                       const store::Value& SlaveNumber) const;
    // UpdateMachine and DeleteMachine return how many stored machines they changed; the
    // machine's last answers are renamed or removed with the last machine of its number.
    int UpdateMachine(const QString& OldDrawingNr, const store::Value& DrawingNr,
                      const store::Value& Name, const store::Value& ipAdres,
                      const store::Value& Tags, const store::Value& SlaveNumber,
                      qint64 rowId = EveryRow) const;
    int DeleteMachine(const QString& DrawingNr, qint64 rowId = EveryRow) const;
    ExportRows SelectExportRows(qint64 Projectid) const;
    bool DrawingNrExists(const QString& DrawingNr) const;
    // Tags and slave number of every stored machine, in one query.
    ReachabilityTable SelectReachability() const;

    // Keeps the later of the stored and the given time of each device; one transaction.
    void RecordAnswers(const QList<DeviceAnswer>& answers) const;
    QList<DeviceAnswer> SelectLastAnswers() const;

    // Stores, in one transaction, each change whose state differs from the last one its
    // computer stored for that device of that stored machine, so a watch that starts again
    // stores no state twice and two machines of one number never take each other's state;
    // returns those stored.
    QList<DeviceChange> RecordChanges(const QList<DeviceChange>& changes) const;
    // The changes of one drawing number, or of all when it is empty, newest first.
    QList<DeviceChange> SelectHistory(const QString& DrawingNr = QString()) const;
    // The newest change of each device of each stored machine, as one computer saw it, or as
    // anyone did when Computer is empty.
    QList<DeviceChange> SelectLastChanges(const QString& Computer = QString()) const;
    // Removes the changes older than cutoff that Computer saw (anyone's when it is empty);
    // returns how many. Removes a batch at a time, the lock let go between batches, so that
    // others' writes go through meanwhile.
    static constexpr int PurgeBatch = 2000;
    int RemoveChangesBefore(const QDateTime& cutoff, const QString& Computer = QString()) const;

    // Every stored machine of every project, in storage order.
    QList<StoredMachine> SelectAllMachines() const;
    // Adds, in one transaction, the machines whose drawing number the store does not hold yet;
    // returns the drawing numbers left out, in the given order. A machine the store refuses
    // ends it with nothing stored (the local file says which one: MachineNotStored).
    QStringList InsertMissingMachines(const QList<StoredMachine>& machines) const;

    // What the History window reads, so that it never holds more than it shows.
    // Up to count changes of filter, newest first, from the cursor on (the newest when none):
    // read page after page they are SelectHistory's changes, in its order.
    QList<DeviceChange> SelectHistoryPage(const HistoryFilter& filter,
                                          const std::optional<HistoryCursor>& after,
                                          int count) const;
    HistoryCount CountHistory(const HistoryFilter& filter) const;
    // The changes of filter at or after from, and each device's last one before it: all that
    // tells the state of each device from then on.
    QList<DeviceChange> SelectHistorySince(const HistoryFilter& filter,
                                           const QDateTime& from) const;
    // The drawing numbers the history holds, in order.
    QStringList SelectHistoryDrawingNrs() const;

    // A store over a backend of the caller's: tests wrap one to watch its calls.
    static MachineStore withBackend(std::shared_ptr<MachineStoreBackend> backend);

    // What the History window's timelines draw, aggregated by the store. A device keeps the
    // state of its last change until the next one, whichever computer saw them.
    // Each device of DrawingNr (of every machine when it is empty) over [from, until).
    QList<DeviceTimeline> SelectDeviceTimelines(const QString& DrawingNr, const QDateTime& from,
                                                const QDateTime& until) const;
    // Every machine with a history over [from, until) cut into `buckets` equal parts, ordered by
    // drawing number as SelectHistoryDrawingNrs orders them.
    QList<MachineTimeline> SelectMachineTimelines(const QDateTime& from, const QDateTime& until,
                                                  int buckets) const;

private:
    explicit MachineStore(std::shared_ptr<MachineStoreBackend> backend);

    std::shared_ptr<MachineStoreBackend> m_backend;
};
