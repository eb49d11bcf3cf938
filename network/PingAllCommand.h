#pragma once

#include "ReachabilitySweep.h"
#include "register/MachineStore.h"

#include <QObject>
#include <QPointer>

class MachineListModel;
class QTreeView;
class QWidget;

// Edit > "Ping all": the sweep on the UI thread behind a small borderless progress window,
// handling the window's events between probes.
class PingAllCommand final : public QObject
{
    Q_OBJECT

public:
    static constexpr int WindowWidth = 210;
    static constexpr int WindowHeight = 40;

    PingAllCommand(QWidget* window, QTreeView* tree, MachineListModel* list, MachineStore store,
                   QObject* parent = nullptr);

    // A call while a sweep runs (from the events handled between probes) does nothing.
    void check_reachable();
    // The main window is closing: the sweep stops before its next probe.
    void cancel();
    bool isRunning() const { return m_running; }

    void setProbe(Probe probe) { m_probe = std::move(probe); }

private:
    void deselectFirstSelectedRow();

    QPointer<QWidget> m_window;
    QPointer<QTreeView> m_tree;
    QPointer<MachineListModel> m_list;
    MachineStore m_store;
    Probe m_probe;
    bool m_running = false;
    bool m_cancelled = false;
};
