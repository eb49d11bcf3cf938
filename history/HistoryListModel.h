#pragma once

#include "register/MachineStore.h"

#include <QAbstractTableModel>

// The changes of one History filter, newest first, read from the store a page at a time in
// the background as the view scrolls towards the end. A page that comes back for an earlier
// filter is dropped.
class HistoryListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Time,
        DrawingNr,
        Device,
        Address,
        State,
        SeenBy,
        ColumnCount
    };
    static constexpr int PageSize = 200;

    explicit HistoryListModel(MachineStore store, QObject* parent = nullptr);

    // Empties the list and reads it again for filter.
    void setFilter(const HistoryFilter& filter);
    const HistoryFilter& filter() const { return m_filter; }
    const DeviceChange& change(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // The first page of the filter set last is listed.
    void firstPageIn(const QList<DeviceChange>& changes);

private:
    void readPage();
    void append(const QList<DeviceChange>& page);

    MachineStore m_store;
    HistoryFilter m_filter;
    QList<DeviceChange> m_rows;
    int m_reads = 0;
    bool m_reading = false;
    bool m_atEnd = true;
};
