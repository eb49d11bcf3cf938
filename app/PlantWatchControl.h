#pragma once

#include "history/DeviceHistory.h"
#include "jobs/JobRunner.h"
#include "network/PlantWatch.h"
#include "network/SweepPainter.h"
#include "register/MachineStore.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <optional>

class GlobalSettings;
class HistoryWindow;
class MainWindow;
class QAction;
class QMenu;

// View > "Watch the plant" and "History...": the watch of every listed machine as a job that
// paints the list's cells as answers come, tells the desktop when a device goes silent or comes
// back, and shows each cell's last change in its tooltip.
class PlantWatchControl final : public QObject
{
    Q_OBJECT

public:
    // Adds the View menu before Tools.
    PlantWatchControl(MainWindow* root, MachineStore store, GlobalSettings& settings);
    ~PlantWatchControl() override;

    QAction* watchAction() const { return m_watchAction; }
    QAction* historyAction() const { return m_historyAction; }
    QMenu* viewMenu() const { return m_viewMenu; }
    PlantWatch* watch() { return &m_watch; }
    HistoryWindow* historyWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WatchSettings settings() const;
    void saveSettings(const WatchSettings& settings);
    // The watch follows its settings, whoever changes them.
    void applySettings();
    void switchWatch(bool on);
    void onChanged(const DeviceChange& change, bool seenBefore);
    void onRoundFinished(int round);
    // Once the watch has stopped with changes the store refused.
    void tellWaiting();
    void remember(const QList<DeviceChange>& changes);
    void showHistory();
    QString lastChangeText(int sourceRow, int column) const;

    MainWindow* m_root;
    MachineStore m_store;
    GlobalSettings& m_settings;
    QAction* m_watchAction;
    QAction* m_historyAction;
    QMenu* m_viewMenu;
    PlantWatch m_watch;
    SweepPainter m_painter;
    std::optional<JobId> m_job;
    // The newest change of each device, by "drawing number/device".
    QHash<QString, DeviceChange> m_lastChanges;
    QList<DeviceChange> m_toTell;
    int m_changesThisRound = 0;
    QString m_storeFailure;
    QPointer<HistoryWindow> m_history;
};
