/*
 * Decides whether a machine can be probed and at which three addresses, and derives one verdict
 * from whichever of its answers have come in so far.
 */
#include "ProbePlan.h"

#include "MachineAddress.h"

std::optional<ProbePlan> planProbes(const ProbeMachine& machine)
{
    if (!machine.stored)
        return std::nullopt;
    ProbePlan plan;
    plan.group = store::textOf(machine.stored->Tags);
    const std::optional<int> slave = slaveNumberOf(machine.stored->SlaveNumber);
    if (plan.group.isEmpty() || !slave || !subnetOctetOf(machine.octet))
        return std::nullopt;
    plan.slave = *slave;
    for (const DeviceKind device : MachineDevices)
        plan.addresses[deviceIndex(device)] = MachineAddress(machine.octet, plan.slave, device);
    return plan;
}

std::optional<bool> verdictOf(int slave, const std::array<std::optional<bool>, 3>& answers)
{
    const std::optional<bool>& cpu = answers[deviceIndex(DeviceKind::CPU)];
    const std::optional<bool>& io = answers[deviceIndex(DeviceKind::IO)];
    if (!cpu)
        return std::nullopt;
    if (*cpu || slave == 0)
        return *cpu;
    // With slave 3 and a silent CPU the IO decides, and there is no verdict until it has answered.
    return io;
}
