#pragma once

#include "Probe.h"
#include "ProbePlan.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// How many probes a sweep keeps on workers at once: DORVIK_PING_PARALLEL when it is a whole
// number from 1 to 1024, else 64.
int probesInFlight();

struct ProbeAnswer
{
    quint64 machine = 0;
    DeviceKind device = DeviceKind::CPU;
    bool reachable = false;
    // When the probe returned, in UTC.
    QDateTime at;
    // Online (true) or Offline (false), on the one answer that decided it.
    std::optional<bool> verdict;
};

class EchoSession;

// Probes the CPU, HMI and IO of machines given as values, on worker threads, a bounded number
// at a time, started in the order the machines were given, and hands each answer back on the
// thread that started it. When the probe is EchoAddress and the system grants it a socket, the
// probes share one echo session instead, no worker and no bound. Knows no list: whoever shows
// the answers follows answered().
class Prober final : public QObject
{
    Q_OBJECT

public:
    explicit Prober(Probe probe, int inFlight = probesInFlight(), QObject* parent = nullptr);
    // Stops; waits for the probes still on workers, whose answers are dropped.
    ~Prober() override;

    // Plans every machine and probes those planProbes() accepts. finished() comes at once
    // when there is nothing to probe. A call while a sweep runs does nothing.
    void start(std::vector<ProbeMachine> machines);
    // Answers not yet in are abandoned and never reported; finished() follows.
    void stop();

    // The machine's values are changing: its answers so far no longer count, those still to
    // come are dropped, and the sweep does not end before replan() or withdraw() for it.
    void invalidate(quint64 id);
    // Probes the machine again with these values.
    void replan(const ProbeMachine& machine);
    // The machine leaves the sweep: its answers no longer count and are not recorded.
    void withdraw(quint64 id);

    bool isRunning() const { return m_run != nullptr; }
    int answersTaken() const { return m_answersTaken; }
    int answersPlanned() const { return m_answersPlanned; }
    // Probes on worker threads, abandoned ones included; 0 once every one has returned and
    // handed back (or dropped) its answer.
    int probesOnWorkers() const { return m_onWorkers; }
    // Each device that answered in the last sweep, under its machine's drawing number.
    QList<DeviceAnswer> answeringDevices() const;

Q_SIGNALS:
    void answered(const ProbeAnswer& answer);
    void progressed(int answersTaken, int answersPlanned);
    void finished();

private:
    struct Run;
    struct Machine
    {
        ProbeMachine values;
        std::optional<ProbePlan> plan;
        int epoch = 0;
        std::array<std::optional<bool>, 3> answers{};
        std::array<QDateTime, 3> answeredAt{};
        bool verdictKnown = false;
        bool awaitingValues = false;
        bool withdrawn = false;
    };

    struct HandedBack
    {
        std::shared_ptr<Run> run;
        size_t index = 0;
        int epoch = 0;
        DeviceKind device = DeviceKind::CPU;
        bool reachable = false;
        QDateTime at;
    };

    Machine* machine(quint64 id);
    // Drops what the machine has answered and every answer still coming for it.
    void forgetAnswers(Machine& planned);
    void dispatch(size_t index);
    // From the probe's thread: queues the answer for this object's thread.
    void handBack(const std::shared_ptr<Run>& run, size_t index, int epoch, DeviceKind device,
                  bool reachable);
    void takeHandedBack();
    void takeAnswer(size_t index, int epoch, DeviceKind device, bool reachable,
                    const QDateTime& at);
    void finishWhenDone();
    void end();

    Probe m_probe;
    // For a probe that sends echoes: every probe of a sweep on one socket, none on a worker.
    std::unique_ptr<EchoSession> m_echoes;
    QThreadPool m_pool;
    // Hands the probes to m_pool in their order.
    QThreadPool m_launcher;
    std::shared_ptr<Run> m_run;
    std::vector<Machine> m_machines;
    QHash<quint64, size_t> m_index;
    int m_outstanding = 0;
    int m_awaitingValues = 0;
    int m_answersTaken = 0;
    int m_answersPlanned = 0;
    std::atomic<int> m_onWorkers{0};
    // Answers come in faster than one event each can carry them: those that arrive before
    // this object's thread takes the first go with it.
    std::mutex m_handedBackLock;
    std::vector<HandedBack> m_handedBack;
};
