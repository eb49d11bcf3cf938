#pragma once

#include "DeviceHistory.h"
#include "register/MachineStore.h"

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class HistoryListModel;
struct HistorySummary;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTreeWidget;
class TimelineView;

// View > "History...": the changes the watches stored, of one machine or all, newest first,
// narrowed by a filter and exported as CSV; each device's availability over the last 24 hours;
// and the watch's settings. Every read runs in the background and the store does the
// filtering, so the window never holds more changes than it lists.
class HistoryWindow final : public QWidget
{
    Q_OBJECT

public:
    // How long typing must pause before the filter is asked of the store.
    static constexpr std::chrono::milliseconds FilterPause{250};

    HistoryWindow(QWidget* mainWindow, MachineStore store, const WatchSettings& settings);

    // Reads the history again in the background; the lists follow when it is in. An answer to
    // an earlier read is dropped.
    void reload();
    // Writes, in the background, the changes the filter shows to a file the user chooses.
    void exportCsv();

    QTableView* changeList() const { return m_changes; }
    QTreeWidget* availabilityList() const { return m_availability; }
    TimelineView* timelineView() const { return m_timelines; }

Q_SIGNALS:
    void settingsChanged(const WatchSettings& settings);
    // After a reload has shown what it read: the first page of the changes, the count and the
    // availability.
    void loaded(const QList<DeviceChange>& changes);
    // After an export has ended; written is false when it failed and the user was told.
    void exported(bool written);

private:
    HistoryFilter currentFilter() const;
    QList<DeviceChange> selectedChanges() const;
    void showFirstPage(const QList<DeviceChange>& changes);
    void showSummary(const HistorySummary& summary);
    void tellWhenLoaded();
    WatchSettings settings() const;

    MachineStore m_store;
    HistoryListModel* m_model;
    QComboBox* m_machine;
    QLineEdit* m_filter;
    QPushButton* m_export;
    QTableView* m_changes;
    QTreeWidget* m_availability;
    TimelineView* m_timelines;
    QLabel* m_count;
    QSpinBox* m_period;
    QSpinBox* m_days;
    QCheckBox* m_notices;
    QTimer m_filterPause;
    // The reads of the newest reload; summaries of earlier ones stop at their next read.
    std::shared_ptr<std::atomic_int> m_latest = std::make_shared<std::atomic_int>(0);
    QList<DeviceChange> m_keepSelected;
    std::optional<QList<DeviceChange>> m_firstPage;
    bool m_summaryIn = false;
};
