/*
 * Turns machines into three probes each, runs them off the calling thread and brings the answers
 * back to it. dispatch() counts each probe as outstanding and gives it to the echo session or,
 * through the launcher, to the pool. handBack() collects answers under a lock, and
 * takeHandedBack() takes them in batches on the object's own thread, where the machines and the
 * sweep's counters are kept without a lock. Each answer carries its run and epoch, so late ones
 * are recognised. A sweep ends when no probe is outstanding and no machine awaits values.
 */
#include "Prober.h"

#include "EchoProbe.h"
#include "EchoSession.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

constexpr std::chrono::milliseconds ProbeSpacing{4};
constexpr int DefaultInFlight = 64;
constexpr int MostInFlight = 1024;

} // namespace

int probesInFlight()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("DORVIK_PING_PARALLEL", &ok);
    return ok && wanted >= 1 && wanted <= MostInFlight ? wanted : DefaultInFlight;
}

// Shared with the probes of one start(): a stopped run's probes start nothing and answer
// nothing, and a later run never takes their answers.
struct Prober::Run
{
    std::atomic<bool> stopped{false};
    // The probes share the prober's echo session instead of blocking a worker each.
    bool echoes = false;

    // Probes start one spacing apart, as fping spaces its requests: a ping program is busy
    // for a few milliseconds as it starts, and a burst of 64 of them would keep the window's
    // thread waiting for a turn on the processor. Waiting answers still overlap fully.
    void waitForTurn()
    {
        std::chrono::steady_clock::time_point turn;
        {
            const std::lock_guard lock(turnLock);
            // With the last turn at 100 ms, a probe asking at 101 gets 104 and the next, asking at
            // 102, gets 108. After a pause the turn is now, so unused turns do not pile up into a
            // burst.
            turn = std::max(std::chrono::steady_clock::now(), lastTurn + ProbeSpacing);
            lastTurn = turn;
        }
        // Sleeps outside the lock, so other probes can reserve their turns meanwhile.
        std::this_thread::sleep_until(turn);
    }

    std::mutex turnLock;
    std::chrono::steady_clock::time_point lastTurn{};
};

Prober::Prober(Probe probe, int inFlight, QObject* parent)
    : QObject(parent), m_probe(std::move(probe))
{
    m_pool.setMaxThreadCount(std::max(1, inFlight));
    // A single launcher thread keeps batches in order: probes from replan() queue behind those
    // given earlier.
    m_launcher.setMaxThreadCount(1);
    m_launcher.setExpiryTimeout(-1);
}

Prober::~Prober()
{
    if (m_run)
        m_run->stopped = true;
    m_echoes.reset();
    // The launcher goes first because its task still adds probes to the pool; waiting for the pool
    // first could return before they arrive.
    m_launcher.waitForDone();
    m_pool.waitForDone();
}

void Prober::start(std::vector<ProbeMachine> machines)
{
    if (m_run)
        return;
    m_machines.clear();
    m_index.clear();
    m_answersTaken = 0;
    m_answersPlanned = 0;
    m_outstanding = 0;
    m_awaitingValues = 0;
    m_run = std::make_shared<Run>();
    // Opened here, on the thread that starts the sweep, so its socket is in that thread's
    // network namespace; kept for later sweeps.
    if (probeSendsEchoes(m_probe) && !m_echoes)
        m_echoes = EchoSession::open(echoMethodInUse());
    // Without a session the same probes run on the workers.
    m_run->echoes = probeSendsEchoes(m_probe) && m_echoes;
    for (ProbeMachine& values : machines) {
        Machine planned;
        // Planned before the values are moved away on the next line.
        planned.plan = planProbes(values);
        planned.values = std::move(values);
        m_index.insert(planned.values.id, m_machines.size());
        m_machines.push_back(std::move(planned));
    }
    // Dispatched only once the vector is complete: probes refer to machines by index, and the
    // vector does not grow again during the sweep.
    for (size_t index = 0; index < m_machines.size(); ++index)
        dispatch(index);
    finishWhenDone();
}

Prober::Machine* Prober::machine(quint64 id)
{
    const auto found = m_index.constFind(id);
    return m_run && found != m_index.constEnd() ? &m_machines[*found] : nullptr;
}

// Takes the machine's share out of both totals: with two of three answers in, taken drops by 2 and
// planned by 3. The outstanding count stays, because probes already sent still come back and are
// counted off then; the new epoch makes takeAnswer() ignore them.
void Prober::forgetAnswers(Machine& planned)
{
    ++planned.epoch;
    for (const std::optional<bool>& answer : planned.answers)
        m_answersTaken -= answer ? 1 : 0;
    if (planned.plan)
        m_answersPlanned -= 3;
    planned.plan.reset();
    planned.answers = {};
    planned.answeredAt = {};
    planned.verdictKnown = false;
}

void Prober::invalidate(quint64 id)
{
    Machine* planned = machine(id);
    if (!planned || planned->withdrawn)
        return;
    forgetAnswers(*planned);
    // Counted once however often the machine is invalidated, since replan() or withdraw() counts
    // it off only once.
    if (!planned->awaitingValues) {
        planned->awaitingValues = true;
        ++m_awaitingValues;
    }
    Q_EMIT progressed(m_answersTaken, m_answersPlanned);
}

void Prober::replan(const ProbeMachine& values)
{
    Machine* planned = machine(values.id);
    if (!planned || planned->withdrawn)
        return;
    forgetAnswers(*planned);
    if (planned->awaitingValues) {
        planned->awaitingValues = false;
        --m_awaitingValues;
    }
    planned->values = values;
    planned->plan = planProbes(values);
    dispatch(m_index.value(values.id));
    Q_EMIT progressed(m_answersTaken, m_answersPlanned);
    // Needed when the new values cannot be probed: no answer may be left to end the sweep.
    finishWhenDone();
}

void Prober::withdraw(quint64 id)
{
    Machine* planned = machine(id);
    if (!planned || planned->withdrawn)
        return;
    forgetAnswers(*planned);
    planned->withdrawn = true;
    if (planned->awaitingValues) {
        planned->awaitingValues = false;
        --m_awaitingValues;
    }
    Q_EMIT progressed(m_answersTaken, m_answersPlanned);
    finishWhenDone();
}

void Prober::dispatch(size_t index)
{
    const Machine& planned = m_machines[index];
    if (!planned.plan)
        return;
    m_answersPlanned += 3;
    std::vector<std::function<void()>> probes;
    for (const DeviceKind device : MachineDevices) {
        ++m_outstanding;
        // Counted before the probe is handed over, so the count cannot fall below the probes under
        // way.
        ++m_onWorkers;
        const QString& address = planned.plan->addresses[deviceIndex(device)];
        if (m_run->echoes) {
            m_echoes->send(
                address, [this, run = m_run, index, epoch = planned.epoch, device](bool reachable) {
                    handBack(run, index, epoch, device, reachable);
                });
            continue;
        }
        probes.emplace_back(
            [this, run = m_run, probe = m_probe, address, index, epoch = planned.epoch, device] {
                // A probe dropped here never reaches handBack(), so it takes itself off the worker
                // count.
                if (run->stopped) {
                    --m_onWorkers;
                    return;
                }
                run->waitForTurn();
                // The run may be stopped during the wait for a turn, so the flag is read again
                // before probing.
                handBack(run, index, epoch, device, !run->stopped && probe(address));
            });
    }
    if (probes.empty())
        return;
    // The pool makes its threads as tasks arrive; that is done by the launcher's thread, not
    // by the one that started the sweep.
    m_launcher.start([this, probes = std::move(probes)]() mutable {
        for (std::function<void()>& probe : probes)
            m_pool.start(std::move(probe));
    });
}

void Prober::handBack(const std::shared_ptr<Run>& run, size_t index, int epoch, DeviceKind device,
                      bool reachable)
{
    // Lowers the count on every way out, after the answer is queued or dropped.
    struct Leaving
    {
        std::atomic<int>& onWorkers;
        ~Leaving() { --onWorkers; }
    } leaving{m_onWorkers};
    // Taken here rather than in takeHandedBack(), so a busy receiving thread does not shift the
    // recorded time.
    const QDateTime at = QDateTime::currentDateTimeUtc();
    if (run->stopped)
        return;
    bool firstWaiting = false;
    {
        const std::lock_guard lock(m_handedBackLock);
        // Only the answer that finds the list empty posts a call; those added before that call
        // runs are taken along with it.
        firstWaiting = m_handedBack.empty();
        m_handedBack.push_back({run, index, epoch, device, reachable, at});
    }
    // The destructor waits for every probe, so `this` outlives the call; the queued answers
    // are dropped with the object if it goes first.
    if (firstWaiting)
        QMetaObject::invokeMethod(this, &Prober::takeHandedBack, Qt::QueuedConnection);
}

void Prober::takeHandedBack()
{
    std::vector<HandedBack> taken;
    {
        const std::lock_guard lock(m_handedBackLock);
        // Leaves the shared list empty, so the next answer posts a new call, and lets the slots of
        // answered() run without the lock held.
        taken.swap(m_handedBack);
    }
    for (const HandedBack& answer : taken) {
        // An ended run's probes are no longer in the outstanding count, so they must not lower it.
        if (answer.run != m_run)
            continue;
        takeAnswer(answer.index, answer.epoch, answer.device, answer.reachable, answer.at);
        // Answers of an old epoch count too, as dispatch() counted their probes.
        --m_outstanding;
    }
    finishWhenDone();
}

void Prober::takeAnswer(size_t index, int epoch, DeviceKind device, bool reachable,
                        const QDateTime& at)
{
    Machine& planned = m_machines[index];
    if (epoch != planned.epoch || planned.withdrawn)
        return;
    planned.answers[deviceIndex(device)] = reachable;
    if (reachable)
        planned.answeredAt[deviceIndex(device)] = at;
    ProbeAnswer answer{planned.values.id, device, reachable, at, std::nullopt};
    if (!planned.verdictKnown) {
        // The plan is present here: a matching epoch means it has not been reset since the probe
        // was sent.
        answer.verdict = verdictOf(planned.plan->slave, planned.answers);
        planned.verdictKnown = answer.verdict.has_value();
    }
    ++m_answersTaken;
    Q_EMIT answered(answer);
    Q_EMIT progressed(m_answersTaken, m_answersPlanned);
}

void Prober::finishWhenDone()
{
    // The run is checked because a slot of answered() may already have stopped the sweep.
    if (m_run && m_outstanding == 0 && m_awaitingValues == 0)
        end();
}

void Prober::stop()
{
    if (!m_run)
        return;
    m_run->stopped = true;
    end();
}

void Prober::end()
{
    // Cleared before finished() so that a slot can start the next sweep. The machines and their
    // answers stay for answeringDevices() until then.
    m_run.reset();
    m_outstanding = 0;
    m_awaitingValues = 0;
    Q_EMIT finished();
}

QList<DeviceAnswer> Prober::answeringDevices() const
{
    QList<DeviceAnswer> answering;
    for (const Machine& planned : m_machines) {
        for (const DeviceKind device : MachineDevices) {
            const QDateTime& at = planned.answeredAt[deviceIndex(device)];
            if (!planned.withdrawn && at.isValid())
                answering.append(DeviceAnswer{planned.values.drawingNr, deviceName(device), at});
        }
    }
    return answering;
}
