#include "ReachabilitySweep.h"

#include <QMetaObject>

#include <optional>

int sweepProgressMaximum(int rowCount)
{
    return 3 * rowCount + 1;
}

ReachabilitySweep::ReachabilitySweep(MachineListModel* list, MachineStore store, Probe probe,
                                     int inFlight, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_prober(std::move(probe), inFlight),
      m_painter(list, &m_prober, m_store)
{
    connect(&m_painter, &SweepPainter::painted, this, &ReachabilitySweep::progressed);
    connect(&m_prober, &Prober::finished, this, &ReachabilitySweep::onProberFinished);
}

void ReachabilitySweep::start(const std::vector<int>& rows)
{
    if (isRunning())
        return;
    m_prober.start(m_painter.prepare(rows));
}

void ReachabilitySweep::stop()
{
    m_prober.stop();
}

void ReachabilitySweep::onProberFinished()
{
    m_painter.paint();
    recordAnswers();
    Q_EMIT finished();
}

void ReachabilitySweep::recordAnswers()
{
    const QList<DeviceAnswer> answered = m_prober.answeringDevices();
    if (answered.isEmpty()) {
        Q_EMIT answersRecorded();
        return;
    }
    // A transaction that waits for the disk stays off the window's thread.
    m_recorder.start([this, store = m_store, answered] {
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
