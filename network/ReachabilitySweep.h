#pragma once

#include "Prober.h"
#include "SweepPainter.h"
#include "register/MachineStore.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <vector>

class MachineListModel;

// The sweep never takes more steps than this, so a bar with this maximum never fills.
int sweepProgressMaximum(int rowCount);

// "Ping all" over rows of the machine list: a prober probes the rows' machines, a painter
// shows the answers in the list, and the devices that answered are recorded in the store, in
// the background, when the sweep ends.
class ReachabilitySweep final : public QObject
{
    Q_OBJECT

public:
    ReachabilitySweep(MachineListModel* list, MachineStore store, Probe probe,
                      int inFlight = probesInFlight(), QObject* parent = nullptr);

    // Reads the store in the background, then clears the three cells of the given list rows
    // (those still listed) and starts probing them. When the store cannot be read, startFailed()
    // and finished() come and nothing is touched. A call while a sweep runs does nothing.
    void start(const std::vector<int>& rows);
    // Probes not yet answered are abandoned: their cells stay empty and rows without a
    // verdict keep their tags. Answers already taken are shown and recorded. finished()
    // follows.
    void stop();
    bool isRunning() const { return m_reading || m_prober.isRunning(); }
    // Answers shown so far; the progress bar's value.
    int answersTaken() const { return m_painter.answersShown(); }

Q_SIGNALS:
    void startFailed(const StoreError& error);
    void progressed(int answersTaken);
    void finished();
    // After finished(): the answers of the sweep are in the store, or recordFailed() came.
    void answersRecorded();
    void recordFailed(const StoreError& error);

private:
    void probe(const std::vector<quint64>& rowIds, const ReachabilityTable& stored);
    void onProberFinished();
    void recordAnswers();

    QPointer<MachineListModel> m_list;
    MachineStore m_store;
    bool m_reading = false;
    bool m_stoppedWhileReading = false;
    Prober m_prober;
    SweepPainter m_painter;
    // Destroyed first: waits for a recording still writing.
    QThreadPool m_recorder;
};
