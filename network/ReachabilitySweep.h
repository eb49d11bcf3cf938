#pragma once

#include <QString>

#include <functional>

class MachineListModel;
class MachineStore;

// One probe of one address; true when it answered.
using Probe = std::function<bool(const QString& address)>;
// Runs before each probe (the window advances its bar and handles events there); false
// ends the sweep at once.
using SweepStep = std::function<bool()>;

// The sweep never takes more steps than this, so a bar with this maximum never fills.
int sweepProgressMaximum(int rowCount);

// "Ping all" without the window: clears the CPU, HMI and IO cells of every row, then probes
// CPU, HMI and IO of each row in display order and writes the cells and the reachability tag.
// Rows are followed by identity, so a row removed during a step is skipped and a row edited
// during a step is probed with its new values. A row without stored group, usable octet or
// slave number 0-9 is left alone. A store that cannot be read ends the sweep with StoreError;
// the cells written so far stay.
void sweepReachability(MachineListModel& list, const MachineStore& store, const Probe& probe,
                       const SweepStep& step);
