#pragma once

#include "DeviceHistory.h"
#include "register/MachineStore.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// View > "History...": the changes the watches stored, of one machine or all, newest first,
// narrowed by a filter and exported as CSV; each device's availability over the last 24 hours;
// and the watch's settings.
class HistoryWindow final : public QWidget
{
    Q_OBJECT

public:
    HistoryWindow(QWidget* mainWindow, MachineStore store, const WatchSettings& settings);

    // Reads the history again in the background; the list follows when it is in.
    void reload();
    // Writes the changes shown to a file the user chooses.
    void exportCsv();

    QTreeWidget* changeList() const { return m_changes; }
    QTreeWidget* availabilityList() const { return m_availability; }

Q_SIGNALS:
    void settingsChanged(const WatchSettings& settings);
    // After a reload has shown what it read.
    void loaded(const QList<DeviceChange>& changes);

private:
    void showChanges(const QList<DeviceChange>& changes);
    void applyFilter();
    WatchSettings settings() const;

    MachineStore m_store;
    QList<DeviceChange> m_loaded;
    QList<DeviceChange> m_shown;
    QComboBox* m_machine;
    QLineEdit* m_filter;
    QPushButton* m_export;
    QTreeWidget* m_changes;
    QTreeWidget* m_availability;
    QLabel* m_count;
    QSpinBox* m_period;
    QSpinBox* m_days;
    QCheckBox* m_notices;
    int m_reads = 0;
};
