#pragma once

#include <QLatin1String>

#include <array>

// The groups a machine belongs to, as the store holds them, in the order the windows offer them.
inline constexpr std::array<QLatin1String, 5> MachineGroups = {
    QLatin1String("Cold"), QLatin1String("Transfer"), QLatin1String("Chicks"),
    QLatin1String("Washing"), QLatin1String("Utility")};

// Each group as the windows name it, in the order of MachineGroups.
inline constexpr std::array<QLatin1String, MachineGroups.size()> MachineGroupNames = {
    QLatin1String("Cold eggs"), QLatin1String("Egg Transfer"), QLatin1String("Chick process"),
    QLatin1String("Washing"), QLatin1String("Utility")};

// Transfer: what the Add window starts with, and what the Edit window shows when the store holds
// no group for the machine.
inline constexpr QLatin1String DefaultGroup = MachineGroups[1];
