#pragma once

#include "register/MachineStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MachineListModel;

// One probe of one address; true when it answered. Runs on a worker thread.
using Probe = std::function<bool(const QString& address)>;

// The sweep never takes more steps than this, so a bar with this maximum never fills.
int sweepProgressMaximum(int rowCount);

// How many probes a sweep keeps running at once: DORVIK_PING_PARALLEL when it is a whole
// number from 1 to 1024, else 64.
int probesInFlight();

// Probes the CPU, HMI and IO of list rows on worker threads, a bounded number at a time,
// started in the order the rows were given. Each answer fills its cell when it arrives; a
// row's reachability tag is set once its verdict is known (the CPU answered; or it did not
// and the slave number is 0, or the IO has answered too). A row without stored group,
// usable octet or slave number 0-9 is left alone. Rows are followed by identity: a removed
// row's answers are dropped, an edited row is probed again with its new values. Answering
// devices are shown in the list's tooltips at once and recorded in the store, in the
// background, when the sweep ends.
class ReachabilitySweep final : public QObject
{
    Q_OBJECT

public:
    ReachabilitySweep(MachineListModel* list, MachineStore store, Probe probe,
                      int inFlight = probesInFlight(), QObject* parent = nullptr);
    // Stops the sweep; probes already running are waited for, their answers dropped.
    ~ReachabilitySweep() override;

    // Clears the three cells of the given list rows and starts probing them. Throws
    // StoreError when the store cannot be read; nothing is touched then. A call while a
    // sweep runs does nothing.
    void start(const std::vector<int>& rows);
    // Probes not yet answered are abandoned: their cells stay empty and rows without a
    // verdict keep their tags. Answers already taken are recorded. finished() follows.
    void stop();
    bool isRunning() const { return m_run != nullptr; }
    // Answers written so far; the progress bar's value.
    int answersTaken() const { return m_answersTaken; }

Q_SIGNALS:
    void progressed(int answersTaken);
    void finished();
    // After finished(): the answers of the sweep are in the store, or recordFailed() came.
    void answersRecorded();
    void recordFailed(const StoreError& error);

private:
    struct Run;
    struct PlannedRow
    {
        quint64 id = 0;
        QString drawingNr;
        QString octet;
        QString group;
        int slave = 0;
        int epoch = 0;
        std::array<std::optional<bool>, 3> answers{};
        std::array<QDateTime, 3> answeredAt{};
        bool verdictSet = false;
        bool edited = false;
    };

    bool plan(PlannedRow& planned, const StoredReachability* stored) const;
    void dispatch(size_t index);
    void takeAnswer(size_t index, int epoch, int device, bool reachable);
    void setVerdict(PlannedRow& planned, int row);
    void onListChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                       const QList<int>& roles);
    void replanEdited();
    void probeReturned();
    void end();
    void recordAnswers();

    QPointer<MachineListModel> m_list;
    MachineStore m_store;
    Probe m_probe;
    QThreadPool m_pool;
    // Hands the probes to m_pool in their order.
    QThreadPool m_launcher;
    std::shared_ptr<Run> m_run;
    std::vector<PlannedRow> m_rows;
    int m_outstanding = 0;
    int m_answersTaken = 0;
    bool m_writing = false;
    // Edited rows wait for it; the sweep does not end before it has run.
    bool m_replanQueued = false;
};
