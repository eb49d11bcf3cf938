#pragma once

#include "Prober.h"
#include "register/MachineStore.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <vector>

class MachineListModel;

// Shows a prober's answers in the machine list: the device cells, their tooltips and the
// rows' Online/Offline tags. Answers are gathered and painted at most every PaintInterval,
// with one change per block of adjacent rows, so a large sweep leaves the window's thread
// free for typing. Rows are followed by identity: a removed row leaves the sweep, an edited
// row is probed again with its new values.
class SweepPainter final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds PaintInterval{50};

    SweepPainter(MachineListModel* list, Prober* prober, MachineStore store,
                 QObject* parent = nullptr);

    enum class Cells
    {
        Clear,
        // A watch's rounds keep the last answers in sight until new ones come.
        Keep
    };

    // Clears the three cells of the given list rows, unless told to keep them, and returns
    // them as the machines to probe, with what the store holds of them.
    std::vector<ProbeMachine> prepare(const std::vector<int>& rows, const ReachabilityTable& stored,
                                      Cells cells = Cells::Clear);
    // Paints every answer gathered so far.
    void paint();
    // The sweep has ended, maybe stopped: paints what was gathered, and rows that were cleared
    // but got no verdict lose their old one, so that colours and counts match the cells.
    void finish();
    // The prober's answers taken at the last paint; the progress bar's value.
    int answersShown() const { return m_answersShown; }

Q_SIGNALS:
    // After a paint that changed how many answers are shown.
    void painted(int answersShown);

private:
    void take(const ProbeAnswer& answer);
    void dropGathered(quint64 id);
    void onListChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                       const QList<int>& roles);
    void onRowsLeaving(const QModelIndex& parent, int first, int last);
    void onListReset();
    void withdrawLeaving();
    void replanEdited();
    void replan(const QList<quint64>& edited, const ReachabilityTable& stored);
    ProbeMachine machineAt(int row, const ReachabilityTable& stored) const;
    void clearDeviceCells(const std::vector<int>& rows);

    QPointer<MachineListModel> m_list;
    QPointer<Prober> m_prober;
    MachineStore m_store;
    QTimer m_paintTimer;
    std::vector<ProbeAnswer> m_gathered;
    // The group each planned machine shows beside its verdict.
    QHash<quint64, QString> m_groups;
    QSet<quint64> m_edited;
    // Planned machines whose verdict has not come yet.
    QSet<quint64> m_awaitingVerdict;
    std::vector<quint64> m_leaving;
    // Edited rows are planned again from what the store holds, read off the window's thread.
    QThreadPool m_reader;
    bool m_reading = false;
    int m_answersShown = 0;
    bool m_writing = false;
};
