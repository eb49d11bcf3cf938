/*
 * Passes store calls through to a SqliteMachineStore and keeps a list of them, so a test can check
 * what was asked for and from which thread. The data calls first go through note, then on to the
 * file; location and isServer leave no entry. One mutex guards the list, the held words and the
 * gate flag, since calls may come from several threads. To freeze a page read, a test calls
 * holdPagesOf, triggers the read, watches pageHeld and then calls letGo; the wait has no time
 * limit, so letGo must follow.
 */
#pragma once

#include "register/MachineStoreBackend.h"
#include "register/SqliteMachineStore.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

// The real local file, with a note of each call and whether it ran on the window's thread, and
// a gate that holds the page reads of one filter until the test lets them go.
class ThreadWatchedStore final : public MachineStoreBackend
{
public:
    struct Call
    {
        QString name;
        QString words; // the filter's, for the History reads
        bool onWindowThread = false;
    };

    explicit ThreadWatchedStore(const QString& file) : m_file(file) {}

    // Returns a copy made under the lock, so the test can walk through it while other threads go
    // on adding calls.
    QList<Call> calls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Closes the gate for pages whose filter has exactly these words. Call it before the read
    // starts, as a read already past the check is not stopped. Only one filter is held at a time:
    // a second call replaces the words. pageHeld is not reset here.
    void holdPagesOf(const QString& words)
    {
        const std::lock_guard lock(m_mutex);
        m_held = words;
        m_open = false;
    }
    void letGo()
    {
        {
            // The flag changes under the mutex: otherwise a reader that has just found the gate
            // closed, but does not sleep yet, could miss the notification and wait for good.
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        // Sent after the lock is released, so a woken reader can take the mutex at once.
        m_gate.notify_all();
    }
    // A page read of the held filter waits at the gate.
    std::atomic_bool pageHeld = false;

    QString location() const override { return m_file.location(); }
    bool isServer() const override { return false; }
    // The comma runs note to its end before the file is touched, so a call is listed even while
    // the file is still working or if it throws. The overrides below do the same.
    void FirstStartSql() override { note("FirstStartSql"), m_file.FirstStartSql(); }
    QList<MachineRecord> SelectMachines() override
    {
        return note("SelectMachines"), m_file.SelectMachines();
    }
    std::optional<store::Value> GetSlaveNumber(const QString& n, qint64 row) override
    {
        return note("GetSlaveNumber"), m_file.GetSlaveNumber(n, row);
    }
    std::optional<store::Value> GetTags(const QString& n, qint64 row) override
    {
        return note("GetTags"), m_file.GetTags(n, row);
    }
    void InsertMachine(const StoredMachine& m) override
    {
        note("InsertMachine"), m_file.InsertMachine(m);
    }
    int UpdateMachine(const QString& old, const store::Value& n, const store::Value& name,
                      const store::Value& ip, const store::Value& tags, const store::Value& slave,
                      qint64 row) override
    {
        return note("UpdateMachine"), m_file.UpdateMachine(old, n, name, ip, tags, slave, row);
    }
    int DeleteMachine(const QString& n, qint64 row) override
    {
        return note("DeleteMachine"), m_file.DeleteMachine(n, row);
    }
    ExportRows SelectExportRows(qint64 p) override
    {
        return note("SelectExportRows"), m_file.SelectExportRows(p);
    }
    bool DrawingNrExists(const QString& n) override
    {
        return note("DrawingNrExists"), m_file.DrawingNrExists(n);
    }
    QList<StoredMachine> SelectAllMachines() override
    {
        return note("SelectAllMachines"), m_file.SelectAllMachines();
    }
    QStringList InsertMissingMachines(const QList<StoredMachine>& m) override
    {
        return note("InsertMissingMachines"), m_file.InsertMissingMachines(m);
    }
    ReachabilityTable SelectReachability() override
    {
        return note("SelectReachability"), m_file.SelectReachability();
    }
    void RecordAnswers(const QList<DeviceAnswer>& a) override
    {
        note("RecordAnswers"), m_file.RecordAnswers(a);
    }
    QList<DeviceAnswer> SelectLastAnswers() override
    {
        return note("SelectLastAnswers"), m_file.SelectLastAnswers();
    }
    QList<DeviceChange> RecordChanges(const QList<DeviceChange>& c) override
    {
        return note("RecordChanges"), m_file.RecordChanges(c);
    }
    QList<DeviceChange> SelectHistory(const QString& n) override
    {
        return note("SelectHistory"), m_file.SelectHistory(n);
    }
    QList<DeviceChange> SelectLastChanges(const QString& c) override
    {
        return note("SelectLastChanges"), m_file.SelectLastChanges(c);
    }
    int RemoveChangesBefore(const QDateTime& t, const QString& c, int batch) override
    {
        return note("RemoveChangesBefore"), m_file.RemoveChangesBefore(t, c, batch);
    }
    QList<DeviceChange> SelectHistoryPage(const HistoryFilter& f,
                                          const std::optional<HistoryCursor>& after,
                                          int count) override
    {
        // Must come before the lock below: note takes the same mutex, which is not recursive.
        note("SelectHistoryPage", f.words);
        std::unique_lock lock(m_mutex);
        // m_open is checked too because m_held starts as a null string, which equals empty filter
        // words; without it an unfiltered page would wait before any hold was set.
        if (f.words == m_held && !m_open) {
            pageHeld = true;
            // Waiting gives the mutex back, so letGo, calls and note still work on other threads
            // meanwhile. The predicate sends a spurious wake-up back to sleep.
            m_gate.wait(lock, [this] { return m_open; });
        }
        // The file is read without the mutex, so a slow read does not block note on the window's
        // thread.
        lock.unlock();
        return m_file.SelectHistoryPage(f, after, count);
    }
    HistoryCount CountHistory(const HistoryFilter& f) override
    {
        return note("CountHistory", f.words), m_file.CountHistory(f);
    }
    QList<DeviceChange> SelectHistorySince(const HistoryFilter& f, const QDateTime& from) override
    {
        return note("SelectHistorySince", f.words), m_file.SelectHistorySince(f, from);
    }
    QStringList SelectHistoryDrawingNrs() override
    {
        return note("SelectHistoryDrawingNrs"), m_file.SelectHistoryDrawingNrs();
    }
    QList<DeviceTimeline> SelectDeviceTimelines(const QString& n, const QDateTime& from,
                                                const QDateTime& until) override
    {
        return note("SelectDeviceTimelines"), m_file.SelectDeviceTimelines(n, from, until);
    }
    QList<MachineTimeline> SelectMachineTimelines(const QDateTime& from, const QDateTime& until,
                                                  int buckets) override
    {
        return note("SelectMachineTimelines"), m_file.SelectMachineTimelines(from, until, buckets);
    }

private:
    void note(const char* name, const QString& words = QString())
    {
        const std::lock_guard lock(m_mutex);
        // The application object's thread counts as the window's, so a QCoreApplication must exist
        // before any noted call.
        m_calls.append({QString::fromLatin1(name), words,
                        QThread::currentThread() == QCoreApplication::instance()->thread()});
    }

    SqliteMachineStore m_file;
    mutable std::mutex m_mutex;
    std::condition_variable m_gate;
    QList<Call> m_calls;
    QString m_held;
    // Open from the start: pages pass until holdPagesOf closes the gate, and pass again after
    // letGo.
    bool m_open = true;
};
