#pragma once

#include "register/MachineStore.h"

#include <QList>
#include <QStringList>

// Each change as "DrawingNr/Device up|down", of one device when it is given.
inline QStringList texts(const QList<DeviceChange>& changes, const QString& device = QString())
{
    QStringList result;
    for (const DeviceChange& change : changes) {
        if (device.isEmpty() || change.Device == device)
            result << change.DrawingNr + '/' + change.Device + (change.Answered ? " up" : " down");
    }
    return result;
}
