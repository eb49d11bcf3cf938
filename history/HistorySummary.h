#pragma once

#include "DeviceHistory.h"

#include <functional>

// What the History window shows beside its list of changes.
struct HistorySummary
{
    HistoryCount count;
    // Over the changes the filter lets through.
    QList<DeviceAvailability> devices;
    // The machines with a history; read only for a filter of every machine.
    QStringList drawingNrs;
};

// The summary of filter at now, each part aggregated by the store. `wanted` is asked before
// each read; once it says no, the rest is skipped, as nobody will look at it.
HistorySummary readHistorySummary(const MachineStore& store, const HistoryFilter& filter,
                                  const QDateTime& now, const std::function<bool()>& wanted);
