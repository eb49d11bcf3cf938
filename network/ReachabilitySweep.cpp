#include "ReachabilitySweep.h"

#include "MachineAddress.h"
#include "ui/MachineListModel.h"

#include <QDateTime>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

const QString Online = QStringLiteral("Online");
const QString Offline = QStringLiteral("Offline");

constexpr DeviceKind Devices[] = {DeviceKind::CPU, DeviceKind::HMI, DeviceKind::IO};
const QString DeviceNames[] = {QStringLiteral("CPU"), QStringLiteral("HMI"), QStringLiteral("IO")};
constexpr int Cpu = 0;
constexpr int Io = 2;

int columnOf(int device)
{
    return MachineListModel::CPU + device;
}

constexpr std::chrono::milliseconds ProbeSpacing{4};
constexpr int DefaultInFlight = 64;
constexpr int MostInFlight = 1024;

} // namespace

int sweepProgressMaximum(int rowCount)
{
    return 3 * rowCount + 1;
}

int probesInFlight()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("DORVIK_PING_PARALLEL", &ok);
    return ok && wanted >= 1 && wanted <= MostInFlight ? wanted : DefaultInFlight;
}

// Shared with the probes of one start(): a stopped run's probes start nothing and answer
// nothing, and a later run never takes their answers.
struct ReachabilitySweep::Run
{
    std::atomic<bool> stopped{false};

    // Probes start one spacing apart, as fping spaces its requests: a ping program is busy
    // for a few milliseconds as it starts, and a burst of 64 of them would keep the window's
    // thread waiting for a turn on the processor. Waiting answers still overlap fully.
    void waitForTurn()
    {
        std::chrono::steady_clock::time_point turn;
        {
            const std::lock_guard lock(turnLock);
            turn = std::max(std::chrono::steady_clock::now(), lastTurn + ProbeSpacing);
            lastTurn = turn;
        }
        std::this_thread::sleep_until(turn);
    }

    std::mutex turnLock;
    std::chrono::steady_clock::time_point lastTurn{};
};

ReachabilitySweep::ReachabilitySweep(MachineListModel* list, MachineStore store, Probe probe,
                                     int inFlight, QObject* parent)
    : QObject(parent), m_list(list), m_store(std::move(store)), m_probe(std::move(probe))
{
    m_pool.setMaxThreadCount(std::max(1, inFlight));
    m_launcher.setMaxThreadCount(1);
    m_launcher.setExpiryTimeout(-1);
    if (m_list)
        connect(m_list, &MachineListModel::dataChanged, this, &ReachabilitySweep::onListChanged);
}

ReachabilitySweep::~ReachabilitySweep()
{
    if (m_run)
        m_run->stopped = true;
    m_launcher.waitForDone();
    m_pool.clear();
    m_pool.waitForDone();
}

bool ReachabilitySweep::plan(PlannedRow& planned, const StoredReachability* stored) const
{
    const int row = m_list->rowOfId(planned.id);
    planned.drawingNr = m_list->cell(row, MachineListModel::DrawingNr);
    planned.octet = m_list->cell(row, MachineListModel::IpAdres);
    planned.answers = {};
    planned.answeredAt = {};
    planned.verdictSet = false;
    if (!stored)
        return false;
    planned.group = store::textOf(stored->Tags);
    const std::optional<int> slave = slaveNumberOf(stored->SlaveNumber);
    if (planned.group.isEmpty() || !slave || !subnetOctetOf(planned.octet))
        return false;
    planned.slave = *slave;
    return true;
}

void ReachabilitySweep::start(const std::vector<int>& rows)
{
    if (m_run || !m_list)
        return;
    const QHash<QString, StoredReachability> stored = m_store.SelectReachability();

    m_rows.clear();
    m_answersTaken = 0;
    m_outstanding = 0;
    m_run = std::make_shared<Run>();
    std::vector<size_t> probed;
    m_writing = true;
    for (const int row : rows) {
        if (row < 0 || row >= m_list->rowCount())
            continue;
        for (int device = 0; device < 3; ++device)
            m_list->setCell(row, columnOf(device), QString());
        PlannedRow planned;
        planned.id = m_list->row(row).id;
        const auto found = stored.constFind(m_list->cell(row, MachineListModel::DrawingNr));
        if (plan(planned, found == stored.constEnd() ? nullptr : &*found))
            probed.push_back(m_rows.size());
        m_rows.push_back(std::move(planned));
    }
    m_writing = false;
    for (const size_t index : probed)
        dispatch(index);
    if (m_outstanding == 0)
        end();
}

void ReachabilitySweep::dispatch(size_t index)
{
    const PlannedRow& planned = m_rows[index];
    std::vector<std::function<void()>> probes;
    for (int device = 0; device < 3; ++device) {
        const QString address = MachineAddress(planned.octet, planned.slave, Devices[device]);
        ++m_outstanding;
        probes.emplace_back(
            [this, run = m_run, probe = m_probe, address, index, epoch = planned.epoch, device] {
                if (run->stopped)
                    return;
                run->waitForTurn();
                if (run->stopped)
                    return;
                const bool reachable = probe(address);
                if (run->stopped)
                    return;
                // The destructor waits for this task, so `this` outlives the call; the queued
                // answer is dropped with the object if it goes first.
                QMetaObject::invokeMethod(
                    this,
                    [this, run, index, epoch, device, reachable] {
                        if (run != m_run)
                            return;
                        takeAnswer(index, epoch, device, reachable);
                        probeReturned();
                    },
                    Qt::QueuedConnection);
            });
    }
    // The pool makes its threads as tasks arrive; that is done by the launcher's thread, not
    // by the window's.
    m_launcher.start([this, probes = std::move(probes)] {
        for (const std::function<void()>& probe : probes)
            m_pool.start(probe);
    });
}

void ReachabilitySweep::takeAnswer(size_t index, int epoch, int device, bool reachable)
{
    PlannedRow& planned = m_rows[index];
    const int row = m_list ? m_list->rowOfId(planned.id) : -1;
    if (row < 0 || epoch != planned.epoch)
        return;
    planned.answers[static_cast<size_t>(device)] = reachable;
    m_writing = true;
    m_list->setCell(row, columnOf(device), reachable ? Online : Offline);
    if (reachable) {
        planned.answeredAt[static_cast<size_t>(device)] = QDateTime::currentDateTimeUtc();
        m_list->setLastAnswered(row, columnOf(device),
                                planned.answeredAt[static_cast<size_t>(device)]);
    }
    setVerdict(planned, row);
    m_writing = false;
    ++m_answersTaken;
    Q_EMIT progressed(m_answersTaken);
}

void ReachabilitySweep::setVerdict(PlannedRow& planned, int row)
{
    const std::optional<bool>& cpu = planned.answers[Cpu];
    const std::optional<bool>& io = planned.answers[Io];
    if (planned.verdictSet || !cpu)
        return;
    std::optional<bool> online;
    if (*cpu || planned.slave == 0)
        online = *cpu;
    else if (io)
        online = *io;
    if (!online)
        return;
    planned.verdictSet = true;
    m_list->setTags(row, {*online ? Online : Offline, planned.group});
}

void ReachabilitySweep::onListChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                      const QList<int>& roles)
{
    // Only an edit of the machine itself (number, name, octet) changes what is probed.
    if (!m_run || m_writing || topLeft.column() > MachineListModel::IpAdres ||
        !roles.contains(Qt::DisplayRole))
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const quint64 id = m_list->row(row).id;
        const auto planned = std::find_if(m_rows.begin(), m_rows.end(),
                                          [id](const PlannedRow& p) { return p.id == id; });
        if (planned == m_rows.end() || planned->edited)
            continue;
        // Answers still coming are for the old values; the row is planned again once the
        // edit has written all of its cells.
        planned->edited = true;
        ++planned->epoch;
        for (const std::optional<bool>& answer : planned->answers)
            m_answersTaken -= answer ? 1 : 0;
        planned->answers = {};
        planned->answeredAt = {};
        if (!m_replanQueued) {
            m_replanQueued = true;
            QMetaObject::invokeMethod(this, &ReachabilitySweep::replanEdited, Qt::QueuedConnection);
        }
    }
}

void ReachabilitySweep::replanEdited()
{
    m_replanQueued = false;
    if (!m_run)
        return;
    for (size_t index = 0; index < m_rows.size(); ++index) {
        PlannedRow& planned = m_rows[index];
        if (!planned.edited)
            continue;
        planned.edited = false;
        const int row = m_list->rowOfId(planned.id);
        if (row < 0)
            continue;
        const QString drawingNr = m_list->cell(row, MachineListModel::DrawingNr);
        std::optional<StoredReachability> stored;
        try {
            if (const std::optional<store::Value> tags = m_store.GetTags(drawingNr))
                stored = StoredReachability{
                    *tags, m_store.GetSlaveNumber(drawingNr).value_or(store::Value())};
        } catch (const StoreError&) {
            stored.reset();
        }
        m_writing = true;
        for (int device = 0; device < 3; ++device)
            m_list->setCell(row, columnOf(device), QString());
        m_writing = false;
        if (plan(planned, stored ? &*stored : nullptr))
            dispatch(index);
    }
    Q_EMIT progressed(m_answersTaken);
    if (m_outstanding == 0)
        end();
}

void ReachabilitySweep::probeReturned()
{
    if (--m_outstanding == 0 && !m_replanQueued)
        end();
}

void ReachabilitySweep::stop()
{
    if (!m_run)
        return;
    m_run->stopped = true;
    m_pool.clear();
    end();
}

void ReachabilitySweep::end()
{
    m_run.reset();
    m_outstanding = 0;
    recordAnswers();
    Q_EMIT finished();
}

void ReachabilitySweep::recordAnswers()
{
    // Under the number each row shows now; a row gone from the list records nothing.
    QList<DeviceAnswer> answered;
    for (const PlannedRow& planned : m_rows) {
        const int row = m_list ? m_list->rowOfId(planned.id) : -1;
        for (int device = 0; row >= 0 && device < 3; ++device) {
            const QDateTime& at = planned.answeredAt[static_cast<size_t>(device)];
            if (at.isValid())
                answered.append(DeviceAnswer{m_list->cell(row, MachineListModel::DrawingNr),
                                             DeviceNames[device], at});
        }
    }
    m_rows.clear();
    if (answered.isEmpty()) {
        Q_EMIT answersRecorded();
        return;
    }
    // A transaction that waits for the disk stays off the window's thread.
    m_pool.start([this, store = m_store, answered] {
        std::optional<StoreError> failure;
        try {
            store.RecordAnswers(answered);
        } catch (const StoreError& error) {
            failure = error;
        }
        QMetaObject::invokeMethod(
            this,
            [this, failure] {
                if (failure)
                    Q_EMIT recordFailed(*failure);
                Q_EMIT answersRecorded();
            },
            Qt::QueuedConnection);
    });
}
