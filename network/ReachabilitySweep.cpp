/*
 * Runs a sweep over list rows in three steps: a store read in the background, the probing, and a
 * background write of the devices that answered. The read's result returns through a queued call
 * to the object's thread, where the rows are looked up again by identifier. The prober's finished
 * signal leads to the last step, for completed and stopped probing alike.
 */
#include "ReachabilitySweep.h"

#include "register/BackgroundWrite.h"
#include "ui/MachineListModel.h"

#include <QMetaObject>

#include <optional>

int sweepProgressMaximum(int rowCount)
{
    // Four rows give 13, while their three devices each can give at most 12 answers.
    return 3 * rowCount + 1;
}

ReachabilitySweep::ReachabilitySweep(MachineListModel* list, MachineStore store, Probe probe,
                                     int inFlight, QObject* parent)
    : QObject(parent), m_list(list), m_store(std::move(store)),
      m_prober(std::move(probe), inFlight), m_painter(list, &m_prober, m_store)
{
    connect(&m_painter, &SweepPainter::painted, this, &ReachabilitySweep::progressed);
    connect(&m_prober, &Prober::finished, this, &ReachabilitySweep::onProberFinished);
}

void ReachabilitySweep::start(const std::vector<int>& rows)
{
    if (isRunning() || !m_list)
        return;
    // Rows by identity: the list may be sorted or changed while the store is read.
    std::vector<quint64> rowIds;
    for (const int row : rows) {
        if (row >= 0 && row < m_list->rowCount())
            rowIds.push_back(m_list->row(row).id);
    }
    if (rowIds.empty()) {
        // An empty sweep finishes at once and clears the former answers, so finished() and
        // answersRecorded() still come and nothing old is recorded again.
        m_prober.start({});
        return;
    }
    m_reading = true;
    m_stoppedWhileReading = false;
    // A server that is slow to answer never holds the window's thread.
    m_recorder.start([this, store = m_store, rowIds] {
        std::optional<ReachabilityTable> stored;
        std::optional<StoreError> failure;
        try {
            stored = store.SelectReachability();
        } catch (const StoreError& error) {
            failure = error;
        }
        QMetaObject::invokeMethod(
            this,
            [this, rowIds, stored, failure] {
                m_reading = false;
                if (failure)
                    Q_EMIT startFailed(*failure);
                // A stop during the read finds no running prober to end, so finished() has to come
                // from here.
                if (failure || m_stoppedWhileReading) {
                    Q_EMIT finished();
                    return;
                }
                probe(rowIds, *stored);
            },
            Qt::QueuedConnection);
    });
}

void ReachabilitySweep::probe(const std::vector<quint64>& rowIds, const ReachabilityTable& stored)
{
    std::vector<int> rows;
    for (const quint64 id : rowIds) {
        // A row removed during the read is left out; a moved one is found at its new place.
        if (const int row = m_list ? m_list->rowOfId(id) : -1; row >= 0)
            rows.push_back(row);
    }
    m_prober.start(m_painter.prepare(rows, stored));
}

void ReachabilitySweep::stop()
{
    if (m_reading)
        m_stoppedWhileReading = true;
    m_prober.stop();
}

void ReachabilitySweep::onProberFinished()
{
    m_painter.finish();
    // Copies the answers before finished() goes out, because a slot may start a new sweep that
    // clears them.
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
    writeInBackground(
        m_recorder, this, [store = m_store, answered] { store.RecordAnswers(answered); },
        [this](const std::optional<StoreError>& failure) {
            if (failure)
                Q_EMIT recordFailed(*failure);
            Q_EMIT answersRecorded();
        });
}
