#pragma once

#include "ReachabilitySweep.h"
#include "jobs/JobRunner.h"
#include "register/MachineStore.h"
#include "ui/Machine.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class MachineListModel;
class QProgressBar;
class QWidget;

// Edit > "Ping all" and "Ping selected": a sweep of the list's rows behind a small progress
// window of the main window (the answers so far, and Stop), listed among the jobs. The window
// stays responsive; the probes run on worker threads.
class PingAllCommand final : public QObject
{
    Q_OBJECT

public:
    static constexpr int BarWidth = 200;

    // Ping all takes the first selected row out of the selection as it starts
    // (deselectFirst).
    PingAllCommand(QWidget* window, MachineListModel* list, MachineStore store,
                   SelectedMachines selection, std::function<void()> deselectFirst,
                   QObject* parent = nullptr);
    ~PingAllCommand() override;

    // Every row in display order. A call while a sweep runs does nothing.
    void check_reachable();
    // The selected rows in display order. A call while a sweep runs does nothing.
    void pingSelected();
    // Stops a running sweep: answers not yet in are abandoned.
    void cancel();
    bool isRunning() const { return m_sweep->isRunning(); }

    // Only between sweeps.
    void setProbe(Probe probe);

Q_SIGNALS:
    void runningChanged(bool running);

private:
    void makeSweep(Probe probe);
    // The progress window opens before the first selected row leaves the selection.
    void run(const std::vector<int>& rows, bool deselectFirst);
    void onFinished();

    QPointer<QWidget> m_window;
    QPointer<MachineListModel> m_list;
    MachineStore m_store;
    SelectedMachines m_selection;
    std::function<void()> m_deselectFirst;
    ReachabilitySweep* m_sweep = nullptr;
    QPointer<QWidget> m_progress;
    QPointer<QProgressBar> m_bar;
    std::optional<JobId> m_job;
};
