#include "PlantWatch.h"

#include "register/BackgroundWrite.h"

#include <QMetaObject>

#include <optional>
#include <utility>

namespace {

QString deviceKey(const QString& drawingNr, const QString& device)
{
    return drawingNr + QLatin1Char('/') + device;
}

} // namespace

// What a round reads from the store before it probes.
struct PlantWatch::Read
{
    QHash<QString, StoredReachability> stored;
    // Only without a machine source.
    QList<MachineRecord> machines;
    // Only on the first round of a run.
    std::optional<QList<DeviceChange>> lastStored;
    std::optional<StoreError> failure;
};

PlantWatch::PlantWatch(MachineStore store, Probe probe, QString computer, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_computer(std::move(computer)),
      m_prober(std::move(probe))
{
    m_background.setMaxThreadCount(1);
    connect(&m_timer, &QTimer::timeout, this, &PlantWatch::startRound);
    connect(&m_prober, &Prober::answered, this, &PlantWatch::take);
    connect(&m_prober, &Prober::finished, this, &PlantWatch::onProberFinished);
}

PlantWatch::~PlantWatch()
{
    ++m_generation;
    m_timer.stop();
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

void PlantWatch::setHistoryDays(int days)
{
    m_historyDays = days;
}

void PlantWatch::start()
{
    if (isRunning())
        return;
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
    ++m_generation;
    switch (m_phase) {
    case Phase::Idle:
    case Phase::Reading:
        m_phase = Phase::Idle;
        Q_EMIT stopped();
        return;
    case Phase::Probing:
        // Ends the round at once; its changes so far are stored, then stopped() comes.
        m_prober.stop();
        return;
    case Phase::Storing:
        return;
    }
}

void PlantWatch::startRound()
{
    // A round that outlasts its period is followed by the next one at once.
    if (m_phase != Phase::Idle) {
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
    if (!m_purged || now - m_lastPurge >= PurgeInterval) {
        m_purged = true;
        m_lastPurge = now;
        purgeBefore = QDateTime::currentDateTimeUtc().addDays(-m_historyDays);
    }
    m_background.start([this, store = m_store, computer = m_computer, readStates, readMachines,
                        purgeBefore, generation = m_generation] {
        Read read;
        try {
            if (purgeBefore)
                store.RemoveChangesBefore(*purgeBefore);
            if (readStates)
                read.lastStored = store.SelectLastChanges(computer);
            if (readMachines)
                read.machines = store.SelectMachines();
            read.stored = store.SelectReachability();
        } catch (const StoreError& error) {
            read.failure = error;
        }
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
    if (read.failure) {
        Q_EMIT storeFailed(*read.failure);
        endRound();
        return;
    }
    if (read.lastStored) {
        m_storedStatesRead = true;
        for (const DeviceChange& change : *read.lastStored)
            m_states.insert(deviceKey(change.DrawingNr, change.Device), change.Answered);
    }
    std::vector<ProbeMachine> machines;
    if (m_source) {
        machines = m_source(read.stored);
    } else {
        for (const MachineRecord& record : read.machines) {
            const QString drawingNr = store::textOf(record.DrawingNr);
            const auto found = read.stored.constFind(drawingNr);
            machines.push_back(ProbeMachine{
                static_cast<quint64>(record.id), drawingNr, store::textOf(record.ipAdres),
                found == read.stored.constEnd() ? std::nullopt : std::optional(*found)});
        }
    }
    m_planned.clear();
    for (const ProbeMachine& machine : machines) {
        if (const std::optional<ProbePlan> plan = planProbes(machine))
            m_planned.insert(machine.id, Planned{machine.drawingNr, plan->addresses});
    }
    m_phase = Phase::Probing;
    m_prober.start(std::move(machines));
}

void PlantWatch::take(const ProbeAnswer& answer)
{
    const auto planned = m_planned.constFind(answer.machine);
    if (planned == m_planned.constEnd())
        return;
    const QString device = deviceName(answer.device);
    const QString key = deviceKey(planned->drawingNr, device);
    const auto known = m_states.constFind(key);
    const bool seenBefore = m_seen.contains(key);
    m_seen.insert(key);
    if (known != m_states.constEnd() && *known == answer.reachable)
        return;
    m_states.insert(key, answer.reachable);
    const DeviceChange change{
        planned->drawingNr, device,    planned->addresses[deviceIndex(answer.device)],
        answer.reachable,   answer.at, m_computer};
    m_unstored.append(change);
    Q_EMIT changed(change, seenBefore);
}

void PlantWatch::onProberFinished()
{
    if (m_phase != Phase::Probing)
        return;
    const QList<DeviceChange> changes = std::exchange(m_unstored, {});
    if (changes.isEmpty()) {
        endRound();
        return;
    }
    m_phase = Phase::Storing;
    // Stored even when the watch was stopped meanwhile: they were seen.
    writeInBackground(
        m_background, this, [store = m_store, changes] { store.RecordChanges(changes); },
        [this](const std::optional<StoreError>& failure) {
            if (failure)
                Q_EMIT storeFailed(*failure);
            endRound();
        });
}

void PlantWatch::endRound()
{
    m_phase = Phase::Idle;
    Q_EMIT roundFinished(m_round);
    if (!isRunning())
        Q_EMIT stopped();
    else if (m_roundDue)
        startRound();
}
