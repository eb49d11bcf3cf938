#pragma once

#include "Timeline.h"

#include "register/MachineStore.h"

#include <array>
#include <chrono>

// The History window's timelines side by side: the last day and the last week.
inline constexpr std::array<std::chrono::hours, 2> TimelineSpans = {std::chrono::hours(24),
                                                                    std::chrono::hours(24 * 7)};
// How finely the store cuts each span for a strip per machine: a quarter hour, an hour.
inline constexpr std::array<int, 2> TimelineBuckets = {96, 168};

struct TimelineRow
{
    QString label;
    // What a tooltip names: the device and its address, or the machine.
    QString what;
    std::array<TimelineStrip, TimelineSpans.size()> strips;
};

struct Timelines
{
    // One strip per machine of the plant, rather than per device of one machine.
    bool machines = false;
    QList<TimelineRow> rows;
};

// One machine's devices (CPU, HMI and IO always, not watched when the store knows nothing of
// them), or every machine when DrawingNr is empty, over the spans ending at now.
Timelines readTimelines(const MachineStore& store, const QString& DrawingNr, const QDateTime& now);
