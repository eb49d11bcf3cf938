/*
 * Translates between DeviceKind values and the names the store records.
 */
#include "DeviceKind.h"

QString deviceName(DeviceKind device)
{
    switch (device) {
    case DeviceKind::CPU:
        return QStringLiteral("CPU");
    case DeviceKind::HMI:
        return QStringLiteral("HMI");
    case DeviceKind::IO:
        return QStringLiteral("IO");
    }
    return QString();
}

std::optional<DeviceKind> deviceKindOf(const QString& name)
{
    for (const DeviceKind device : MachineDevices) {
        // Comparing with deviceName keeps the names in one place; case counts, so "cpu" finds no
        // device.
        if (deviceName(device) == name)
            return device;
    }
    return std::nullopt;
}
