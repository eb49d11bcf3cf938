#pragma once

#include "Prober.h"
#include "register/MachineStore.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

// Probes every device of every machine round after round, one round each period, until
// stopped, and tells each change of a device's state (answered / silent). Machines are told
// apart by their stored row, so two rows of one drawing number never take each other's state.
// A device's first answer is compared with the last state this computer stored for it, every
// later one with the answer before, so a watch started again reports nothing that did not
// change. After each round its changes are stored in the background; those the store refuses
// wait, in order, and are stored with the next round's. Changes older than the history's
// length are removed now and then (on a server, only this computer's). Knows no list: whoever
// shows the answers follows prober().
class PlantWatch final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds DefaultPeriod{5};
    static constexpr int DefaultHistoryDays = 90;
    // Fewer than one day would remove every change there is.
    static constexpr int MinHistoryDays = 1;
    static constexpr int MaxHistoryDays = 36500;
    static int historyDaysWithin(int days);
    // How often the old changes are removed while the watch runs.
    static constexpr std::chrono::hours PurgeInterval{1};

    // The machines of one round, given what the store holds of each drawing number. Without
    // one, a round probes every machine of the store.
    using MachineSource = std::function<std::vector<ProbeMachine>(const ReachabilityTable&)>;

    PlantWatch(MachineStore store, Probe probe, QString computer, QObject* parent = nullptr);
    // Waits for a store read or write still running; its result is dropped.
    ~PlantWatch() override;

    void setMachineSource(MachineSource source);
    // Takes effect at the next round.
    void setPeriod(std::chrono::milliseconds period);
    // Held within MinHistoryDays and MaxHistoryDays.
    void setHistoryDays(int days);
    // On a server, the purge removes every computer's old changes, not only this one's.
    void setPurgeEveryComputer(bool every);
    Prober* prober() { return &m_prober; }
    const QString& computer() const { return m_computer; }

    // The first round starts at once. A call while the watch runs does nothing.
    void start();
    // Answers not yet in are dropped; the changes seen so far, and those still waiting, are
    // tried once more.
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    // Changes seen but not yet in the store.
    int waitingChanges() const { return static_cast<int>(m_unstored.size()); }
    // After stop(): one more try, on the caller's thread, to store what still waits; returns
    // how many changes stay unstored, with the store's reason in *why.
    int storeWaiting(QString* why);

Q_SIGNALS:
    // seenBefore: the state before was one this run of the watch saw, not the stored one.
    void changed(const DeviceChange& change, bool seenBefore);
    // After the round's changes were stored or storeFailed() came.
    void roundFinished(int round);
    // The round's changes wait with waitingChanges() others.
    void storeFailed(const StoreError& error);
    // After stop(), once the changes seen were stored (or storeFailed() came).
    void stopped();

private:
    struct Read;
    struct Planned
    {
        QString drawingNr;
        qint64 storeId = 0;
        std::array<QString, 3> addresses;
    };

    void startRound();
    void probe(const Read& read);
    void take(const ProbeAnswer& answer);
    void onProberFinished();
    void storeChanges();
    void endRound();

    MachineStore m_store;
    QString m_computer;
    MachineSource m_source;
    std::chrono::milliseconds m_period = DefaultPeriod;
    int m_historyDays = DefaultHistoryDays;
    bool m_purgeEveryComputer = false;
    Prober m_prober;
    QTimer m_timer;
    // Reads and writes of the store in their order, off the caller's thread.
    QThreadPool m_background;
    // Each device's state by stored machine and device; states stored before machines were
    // told apart, by drawing number and device.
    QHash<QString, bool> m_states;
    // The devices whose state this run has seen.
    QSet<QString> m_seen;
    bool m_storedStatesRead = false;
    QHash<quint64, Planned> m_planned;
    QList<DeviceChange> m_unstored;
    std::chrono::steady_clock::time_point m_lastPurge{};
    bool m_purged = false;
    enum class Phase
    {
        Idle,
        Reading,
        Probing,
        Storing
    };
    Phase m_phase = Phase::Idle;
    // The period passed while a round was still running.
    bool m_roundDue = false;
    int m_round = 0;
    // A round of a stopped run drops what it reads.
    int m_generation = 0;
};
