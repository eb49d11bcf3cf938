/*
 * Hides source rows that the typed filter rejects.
 */
#include "MachineFilterModel.h"

#include "MachineListModel.h"

MachineFilterModel::MachineFilterModel(MachineListModel* machines, QObject* parent)
    : QSortFilterProxyModel(parent), m_machines(machines)
{
    setSourceModel(machines);
    setDynamicSortFilter(true);
}

void MachineFilterModel::setFilterText(const QString& typed)
{
    m_filter = MachineFilter(typed);
    // Comes after m_filter is replaced, because it makes the proxy ask filterAcceptsRow again,
    // which reads the new filter.
    invalidateFilter();
    Q_EMIT filterTextChanged();
}

bool MachineFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return m_filter.isEmpty() || m_filter.matches(m_machines->row(sourceRow));
}
