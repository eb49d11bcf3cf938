/*
 * Probes the machines in rounds and records each device whose answer differs from its last known
 * state. A round reads from the store on the background thread, probes, and then stores the
 * changes, and m_phase says which of these is under way. take compares the answers with m_states
 * and collects changes in m_unstored, where they stay until a write succeeds. endRound closes a
 * round, and starts the next at once if the timer fired meanwhile. A result read for a run that
 * has since stopped is recognised by its old m_generation and dropped.
 */
#include "PlantWatch.h"

#include "register/BackgroundWrite.h"

#include <QMetaObject>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// A state stored before machines of one number were told apart.
QString numberKey(const QString& drawingNr, const QString& device)
{
    return drawingNr + QLatin1Char('/') + device;
}

// A control character cannot begin a drawing number's key.
QString machineKey(qint64 storeId, const QString& drawingNr, const QString& device)
{
    // Without an id of its own a machine is known by number alone, as in 4711/HMI. With id 7 the
    // key is the control character followed by 7/HMI.
    if (storeId == MachineStore::EveryRow)
        return numberKey(drawingNr, device);
    return QChar(1) + QString::number(storeId) + QLatin1Char('/') + device;
}

} // namespace

// What a round reads from the store before it probes.
struct PlantWatch::Read
{
    ReachabilityTable stored;
    // Only without a machine source.
    QList<MachineRecord> machines;
    // Only on the first round of a run.
    std::optional<QList<DeviceChange>> lastStored;
    // Set when a read failed; the round then ends without probing.
    std::optional<StoreError> failure;
    bool purgeFailed = false;
};

PlantWatch::PlantWatch(MachineStore store, Probe probe, QString computer, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_computer(std::move(computer)),
      m_prober(std::move(probe))
{
    // With a single thread, reads and writes run one after another in the order they were queued.
    m_background.setMaxThreadCount(1);
    connect(&m_timer, &QTimer::timeout, this, &PlantWatch::startRound);
    connect(&m_prober, &Prober::answered, this, &PlantWatch::take);
    connect(&m_prober, &Prober::finished, this, &PlantWatch::onProberFinished);
}

PlantWatch::~PlantWatch()
{
    ++m_generation;
    m_timer.stop();
    // A task still running uses this object to hand back its result, so the destructor waits for
    // it.
    m_background.waitForDone();
}

void PlantWatch::setMachineSource(MachineSource source)
{
    m_source = std::move(source);
}

void PlantWatch::setPeriod(std::chrono::milliseconds period)
{
    m_period = period;
    if (m_timer.isActive())
        m_timer.setInterval(period);
}

int PlantWatch::historyDaysWithin(int days)
{
    return std::clamp(days, MinHistoryDays, MaxHistoryDays);
}

void PlantWatch::setHistoryDays(int days)
{
    m_historyDays = historyDaysWithin(days);
}

void PlantWatch::setPurgeEveryComputer(bool every)
{
    m_purgeEveryComputer = every;
}

void PlantWatch::start()
{
    if (isRunning())
        return;
    // A new run forgets what the last one knew and reads the stored states again. Changes still
    // waiting in m_unstored are kept.
    m_states.clear();
    m_seen.clear();
    m_storedStatesRead = false;
    m_purged = false;
    m_roundDue = false;
    m_timer.start(m_period);
    startRound();
}

void PlantWatch::stop()
{
    if (!isRunning())
        return;
    m_timer.stop();
    // A read under way cannot be interrupted; the new number makes its result be ignored, so the
    // reading phase can be ended like an idle one.
    ++m_generation;
    switch (m_phase) {
    case Phase::Idle:
    case Phase::Reading:
        if (!m_unstored.isEmpty()) {
            // The last try for what still waits; stopped() follows it.
            m_phase = Phase::Storing;
            storeChanges();
            return;
        }
        m_phase = Phase::Idle;
        Q_EMIT stopped();
        return;
    case Phase::Probing:
        // Ends the round at once; its changes so far are stored, then stopped() comes.
        m_prober.stop();
        return;
    case Phase::Storing:
        // The write under way ends in endRound, which sends stopped().
        return;
    }
}

void PlantWatch::startRound()
{
    // A round that outlasts its period is followed by the next one at once.
    if (m_phase != Phase::Idle) {
        // However often the timer fires during a long round, only one further round follows.
        m_roundDue = true;
        return;
    }
    m_roundDue = false;
    m_phase = Phase::Reading;
    ++m_round;
    const bool readStates = !m_storedStatesRead;
    const bool readMachines = !m_source;
    const auto now = std::chrono::steady_clock::now();
    std::optional<QDateTime> purgeBefore;
    // The first round of a run purges, later ones only after PurgeInterval. The steady clock keeps
    // a change of the system time from upsetting the interval.
    if (!m_purged || now - m_lastPurge >= PurgeInterval) {
        m_purged = true;
        m_lastPurge = now;
        purgeBefore = QDateTime::currentDateTimeUtc().addDays(-m_historyDays);
    }
    // The worker gets copies of what it needs, because the members may change on the object's own
    // thread meanwhile.
    m_background.start([this, store = m_store, computer = m_computer, readStates, readMachines,
                        purgeBefore, everyComputer = m_purgeEveryComputer,
                        generation = m_generation] {
        Read read;
        try {
            // A server's history is every computer's: each removes its own unless told.
            if (purgeBefore)
                store.RemoveChangesBefore(
                    *purgeBefore, store.isServer() && !everyComputer ? computer : QString());
        } catch (const StoreError&) {
            // Another writer holds the register: the round goes on, the next one purges.
            read.purgeFailed = true;
        }
        try {
            if (readStates)
                read.lastStored = store.SelectLastChanges(computer);
            if (readMachines)
                read.machines = store.SelectMachines();
            read.stored = store.SelectReachability();
        } catch (const StoreError& error) {
            read.failure = error;
        }
        // The result goes back through the event queue, so probe runs on this object's thread.
        QMetaObject::invokeMethod(
            this,
            [this, read = std::move(read), generation] {
                if (generation == m_generation)
                    probe(read);
            },
            Qt::QueuedConnection);
    });
}

void PlantWatch::probe(const Read& read)
{
    if (read.purgeFailed)
        m_purged = false;
    // m_storedStatesRead is still false if this was a run's first read, so the next round asks for
    // the last states again.
    if (read.failure) {
        Q_EMIT storeFailed(*read.failure);
        endRound();
        return;
    }
    // With the stored states known, a device that is as it was before the run does not count as
    // changed.
    if (read.lastStored) {
        m_storedStatesRead = true;
        for (const DeviceChange& change : *read.lastStored)
            m_states.insert(machineKey(change.MachineId, change.DrawingNr, change.Device),
                            change.Answered);
    }
    std::vector<ProbeMachine> machines;
    if (m_source) {
        machines = m_source(read.stored);
    } else {
        for (const MachineRecord& record : read.machines) {
            const QString drawingNr = store::textOf(record.DrawingNr);
            machines.push_back(ProbeMachine{static_cast<quint64>(record.id), drawingNr,
                                            store::textOf(record.ipAdres),
                                            read.stored.find(drawingNr, record.id), record.id});
        }
    }
    m_planned.clear();
    for (const ProbeMachine& machine : machines) {
        // A machine without a plan is not entered, and take ignores answers for machines it does
        // not find here.
        if (const std::optional<ProbePlan> plan = planProbes(machine))
            m_planned.insert(machine.id,
                             Planned{machine.drawingNr, machine.storeId, plan->addresses});
    }
    // Set before the start, because onProberFinished ignores an end that comes in any other phase.
    m_phase = Phase::Probing;
    m_prober.start(std::move(machines));
}

void PlantWatch::take(const ProbeAnswer& answer)
{
    const auto planned = m_planned.constFind(answer.machine);
    if (planned == m_planned.constEnd())
        return;
    const QString device = deviceName(answer.device);
    const QString key = machineKey(planned->storeId, planned->drawingNr, device);
    // The machine's own state counts first, and one stored under the number alone is the fallback.
    // Once a change is entered under the machine's key, the fallback is no longer used for it.
    auto known = m_states.constFind(key);
    if (known == m_states.constEnd())
        known = m_states.constFind(numberKey(planned->drawingNr, device));
    const bool seenBefore = m_seen.contains(key);
    m_seen.insert(key);
    // A device last known as silent that answers is recorded once; further answers end here until
    // it falls silent. A device with no known state counts as changed at its first answer.
    if (known != m_states.constEnd() && *known == answer.reachable)
        return;
    m_states.insert(key, answer.reachable);
    const DeviceChange change{
        planned->drawingNr, device,    planned->addresses[deviceIndex(answer.device)],
        answer.reachable,   answer.at, m_computer,
        planned->storeId};
    m_unstored.append(change);
    Q_EMIT changed(change, seenBefore);
}

void PlantWatch::onProberFinished()
{
    if (m_phase != Phase::Probing)
        return;
    if (m_unstored.isEmpty()) {
        endRound();
        return;
    }
    m_phase = Phase::Storing;
    // Stored even when the watch was stopped meanwhile: they were seen.
    storeChanges();
}

void PlantWatch::storeChanges()
{
    // Those that waited go first, each with its own time. A change stored by a write whose
    // answer was lost is not stored twice: it no longer differs from the last state.
    const QList<DeviceChange> changes = m_unstored;
    writeInBackground(
        m_background, this, [store = m_store, changes] { store.RecordChanges(changes); },
        [this, sent = changes.size()](const std::optional<StoreError>& failure) {
            // After a failure the changes stay and go with the next write. After a success only as
            // many as were sent leave the front of the list; the minimum covers storeWaiting
            // having emptied it in the meantime.
            if (failure)
                Q_EMIT storeFailed(*failure);
            else
                m_unstored.remove(0, std::min(sent, m_unstored.size()));
            endRound();
        });
}

int PlantWatch::storeWaiting(QString* why)
{
    // Any write under way is finished first; then the rest is written on the caller's thread,
    // which blocks until it is done. why is set only if that write fails, and the changes then
    // remain counted as waiting.
    m_background.waitForDone();
    if (m_unstored.isEmpty())
        return 0;
    try {
        m_store.RecordChanges(m_unstored);
        m_unstored.clear();
    } catch (const StoreError& error) {
        *why = error.message();
    }
    return waitingChanges();
}

void PlantWatch::endRound()
{
    // Idle comes first, since startRound would otherwise only note that a round is due.
    m_phase = Phase::Idle;
    Q_EMIT roundFinished(m_round);
    if (!isRunning())
        Q_EMIT stopped();
    else if (m_roundDue)
        startRound();
}
