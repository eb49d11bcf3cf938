/*
 * Counts a list's rows by the verdict in their tags and words the counts as one line of text.
 */
#include "MachineListStatus.h"

#include "MachineListModel.h"
#include "Reachability.h"

MachineListCounts countMachines(const MachineListModel& list)
{
    MachineListCounts counts;
    counts.machines = list.rowCount();
    for (int row = 0; row < counts.machines; ++row) {
        switch (reachabilityOf(list.tags(row))) {
        case Reachability::Online:
            ++counts.online;
            break;
        case Reachability::Offline:
            ++counts.offline;
            break;
        // A row without a verdict counts only in the total, so online plus offline can be less
        // than machines.
        case Reachability::Unknown:
            break;
        }
    }
    return counts;
}

QString machineListStatusText(const MachineListCounts& counts)
{
    const QString separator = QStringLiteral(" \u00b7 ");
    QString text = counts.machines == 1 ? QStringLiteral("1 machine")
                                        : QStringLiteral("%1 machines").arg(counts.machines);
    // Both counts appear or neither does: 3 online and 0 offline still shows "0 offline".
    if (counts.online + counts.offline > 0)
        text += separator + QStringLiteral("%1 online").arg(counts.online) + separator +
                QStringLiteral("%1 offline").arg(counts.offline);
    // Tests whether a number is set, not its value, so a filter that hides every row gives
    // "showing 0".
    if (counts.showing)
        text += separator + QStringLiteral("showing %1").arg(*counts.showing);
    return text;
}
