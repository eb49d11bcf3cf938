#pragma once

#include <QString>

#include <optional>

class MachineListModel;

struct MachineListCounts
{
    int machines = 0;
    int online = 0;
    int offline = 0;
    // Rows a filter leaves visible; empty without a filter.
    std::optional<int> showing;
};

// Machines and the sweep's verdicts as the rows' tags hold them.
MachineListCounts countMachines(const MachineListModel& list);

// The status bar's text: "12 machines", after a sweep "· 5 online · 7 offline", with a
// filter "· showing 3".
QString machineListStatusText(const MachineListCounts& counts);
