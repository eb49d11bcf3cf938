#pragma once

#include "MachineFilter.h"

#include <QSortFilterProxyModel>

class MachineListModel;

// The machine list as the user sees it: the rows that the typed filter keeps, in the list's
// own order. It only hides rows; sorting stays with MachineListModel::sortMachineView.
class MachineFilterModel final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit MachineFilterModel(MachineListModel* machines, QObject* parent = nullptr);

    MachineListModel* machines() const { return m_machines; }
    void setFilterText(const QString& typed);
    bool isFiltering() const { return !m_filter.isEmpty(); }

Q_SIGNALS:
    // The typed text changed, whether or not the visible rows did.
    void filterTextChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    MachineListModel* m_machines;
    MachineFilter m_filter;
};
