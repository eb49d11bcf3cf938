#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

// Probes that wait on worker threads until the test lets their address answer, so a test
// decides the order in which answers arrive and sees how many probes run at once.
class ProbeGate
{
public:
    ProbeGate() = default;
    ProbeGate(const ProbeGate&) = delete;
    ProbeGate& operator=(const ProbeGate&) = delete;
    // Lets every probe out and waits until the last has left, as a worker still in the gate
    // would wake on a mutex that is gone.
    ~ProbeGate()
    {
        std::unique_lock lock(m_mutex);
        m_openAll = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_running == 0; });
    }

    // The probe to hand to a sweep; it holds the gate by reference.
    auto probe()
    {
        return [this](const QString& address) {
            std::unique_lock lock(m_mutex);
            m_started.append(address);
            ++m_running;
            m_mostRunning = std::max(m_mostRunning, m_running);
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_verdicts.count(address) > 0 || m_openAll; });
            --m_running;
            m_changed.notify_all();
            const auto verdict = m_verdicts.find(address);
            return verdict != m_verdicts.end() ? verdict->second : m_openAllVerdict;
        };
    }

    void answer(const QString& address, bool reachable)
    {
        const std::lock_guard lock(m_mutex);
        m_verdicts[address] = reachable;
        m_changed.notify_all();
    }
    // Every probe, waiting or still to come, returns `reachable` unless answered otherwise.
    void openAll(bool reachable)
    {
        const std::lock_guard lock(m_mutex);
        m_openAll = true;
        m_openAllVerdict = reachable;
        m_changed.notify_all();
    }
    // Holds every later probe again and forgets what was probed; only when none is running.
    void reset()
    {
        const std::lock_guard lock(m_mutex);
        m_started.clear();
        m_verdicts.clear();
        m_openAll = false;
        m_mostRunning = 0;
    }
    // Waits, handling the caller's events, until `count` probes are in the gate at once;
    // false after 30 s.
    bool waitUntilWaiting(int count)
    {
        for (int round = 0; round < 1500; ++round) {
            {
                std::unique_lock lock(m_mutex);
                if (m_changed.wait_for(lock, std::chrono::milliseconds(20),
                                       [&] { return m_running >= count; }))
                    return true;
            }
            QCoreApplication::processEvents();
        }
        return false;
    }
    QStringList started() const
    {
        const std::lock_guard lock(m_mutex);
        return m_started;
    }
    int mostRunning() const
    {
        const std::lock_guard lock(m_mutex);
        return m_mostRunning;
    }
    int running() const
    {
        const std::lock_guard lock(m_mutex);
        return m_running;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_started;
    std::map<QString, bool> m_verdicts;
    bool m_openAll = false;
    bool m_openAllVerdict = false;
    int m_running = 0;
    int m_mostRunning = 0;
};
