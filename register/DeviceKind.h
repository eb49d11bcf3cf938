#pragma once

#include <QString>

#include <array>
#include <optional>

// Which device of a machine is meant; the value is its host digit.
enum class DeviceKind
{
    CPU = 1,
    HMI = 2,
    IO = 3
};

// A machine's devices in the order they are probed, listed and reported, each with its place in
// that order.
inline constexpr std::array<DeviceKind, 3> MachineDevices = {DeviceKind::CPU, DeviceKind::HMI,
                                                             DeviceKind::IO};
inline constexpr size_t deviceIndex(DeviceKind device)
{
    return static_cast<size_t>(device) - 1;
}

// As the store records it: "CPU", "HMI" or "IO".
QString deviceName(DeviceKind device);
// The device the store's name stands for; none for a name it does not know.
std::optional<DeviceKind> deviceKindOf(const QString& name);
