#pragma once

#include "StoreValue.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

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
};

// When one device of a machine last answered a probe.
struct DeviceAnswer
{
    QString DrawingNr;
    QString Device; // "CPU", "HMI" or "IO"
    QDateTime Time;
};

// What a probe of a machine needs from the store.
struct StoredReachability
{
    store::Value Tags;
    store::Value SlaveNumber;
};

struct ExportRows
{
    QStringList columns;
    QList<QList<store::Value>> rows;
};

// Any failure of the store file: cannot be opened, locked past the wait, disk full, ...
class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

// The machine register, table tbMachines in one SQLite file, and beside it tbLastSeen, the
// last answer of each device, which follows its machine's drawing number. Each operation opens its
// own connection, runs one statement with every value bound, and closes again, so operations may be
// called from any thread.
class MachineStore
{
public:
    static constexpr int BusyTimeoutMs = 5000;

    explicit MachineStore(QString filePath);

    const QString& filePath() const { return m_filePath; }

    void FirstStartSql() const;

    QList<MachineRecord> SelectMachines() const;
    std::optional<store::Value> GetSlaveNumber(const QString& DrawingNr) const;
    std::optional<store::Value> GetTags(const QString& DrawingNr) const;
    void InsertMachine(const store::Value& DrawingNr, const store::Value& Name,
                       const store::Value& ipAdres, const store::Value& Projectid,
                       const store::Value& Extra1, const store::Value& Extra2,
                       const store::Value& Extra3, const store::Value& Tags,
                       const store::Value& SlaveNumber) const;
    // UpdateMachine and DeleteMachine return how many stored machines they changed; the
    // machine's last answers are renamed or removed with it.
    int UpdateMachine(const QString& OldDrawingNr, const store::Value& DrawingNr,
                      const store::Value& Name, const store::Value& ipAdres,
                      const store::Value& Tags, const store::Value& SlaveNumber) const;
    int DeleteMachine(const QString& DrawingNr) const;
    ExportRows SelectExportRows(qint64 Projectid) const;
    bool DrawingNrExists(const QString& DrawingNr) const;
    // Tags and slave number of every drawing number, read as GetTags and GetSlaveNumber
    // read them (its first stored machine), in one query.
    QHash<QString, StoredReachability> SelectReachability() const;

    // Keeps the later of the stored and the given time of each device; one transaction.
    void RecordAnswers(const QList<DeviceAnswer>& answers) const;
    QList<DeviceAnswer> SelectLastAnswers() const;

private:
    QString m_filePath;
};
