#pragma once

#include "register/DeviceKind.h"
#include "register/MachineStore.h"

#include <QString>

#include <array>
#include <optional>

// One machine as a sweep sees it: plain values, so probing needs no list.
struct ProbeMachine
{
    // Chosen by whoever plans the sweep and carried back on every answer; the machine list
    // uses its row identifier.
    quint64 id = 0;
    QString drawingNr;
    // The subnet octet as the user typed it.
    QString octet;
    // Group and slave number as the store holds them; none when it does not hold the machine.
    std::optional<StoredReachability> stored;
    // The stored machine; 0 when the drawing number stands for it.
    qint64 storeId = 0;
};

// What a sweep does with a machine it can probe.
struct ProbePlan
{
    int slave = 0;
    QString group;
    std::array<QString, 3> addresses;
};

// Only a machine with a stored group, a usable octet and a slave number 0-9 is probed.
std::optional<ProbePlan> planProbes(const ProbeMachine& machine);

// Online (true) or Offline (false) once the answers decide it: the CPU's answer when it
// answered or the slave number is 0, else the IO's. The HMI never decides.
std::optional<bool> verdictOf(int slave, const std::array<std::optional<bool>, 3>& answers);
