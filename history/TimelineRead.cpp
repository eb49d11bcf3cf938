/*
 * Reads the store once per span and joins the answers into rows that hold one strip for each span.
 * An empty drawing number leads to a row per machine, any other to a row per device. All reads of
 * a call share one `now`, so strips of the same span line up. What a span's answer lacks becomes a
 * strip not watched.
 */
#include "TimelineRead.h"

#include "register/DeviceKind.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <utility>

namespace {

QDateTime spanStart(const QDateTime& now, size_t span)
{
    return now.addSecs(-std::chrono::seconds(TimelineSpans[span]).count());
}

Timelines machineTimelines(const MachineStore& store, const QDateTime& now)
{
    Timelines timelines{true, {}};
    // Drawing number, then stored machine: the order the store gives.
    std::map<std::pair<QString, qint64>, qsizetype> rowOf;
    std::array<QList<MachineTimeline>, TimelineSpans.size()> read;
    for (size_t span = 0; span < TimelineSpans.size(); ++span)
        read[span] = store.SelectMachineTimelines(spanStart(now, span), now, TimelineBuckets[span]);
    // A machine may be in the answer for one span only, so keys are gathered from all of them; the
    // 0 is replaced by the row's index below.
    for (const auto& ofSpan : read) {
        for (const MachineTimeline& machine : ofSpan)
            rowOf.emplace(std::pair(machine.DrawingNr, machine.MachineId), 0);
    }
    QHash<QString, int> ofNumber;
    for (const auto& entry : rowOf)
        ++ofNumber[entry.first.first];
    for (auto& [key, row] : rowOf) {
        row = timelines.rows.size();
        // Older registers may hold a number twice: each stored machine has a strip of its own.
        QString label = key.first;
        // A number stored under ids 0 and 7 gives "(older changes)" and "(row 7)"; a number found
        // once stays plain.
        if (ofNumber.value(key.first) > 1)
            label += key.second == 0 ? QStringLiteral(" (older changes)")
                                     : QStringLiteral(" (row %1)").arg(key.second);
        TimelineRow added{label, QStringLiteral("Machine ") + label, {}};
        // Every strip starts as not watched over its full span, so a machine missing from one
        // answer still has a valid strip there.
        for (size_t span = 0; span < TimelineSpans.size(); ++span)
            added.strips[span] = machineStrip({}, spanStart(now, span), now);
        timelines.rows.append(added);
    }
    for (size_t span = 0; span < TimelineSpans.size(); ++span) {
        for (const MachineTimeline& machine : read[span])
            timelines.rows[rowOf.at({machine.DrawingNr, machine.MachineId})].strips[span] =
                machineStrip(machine.buckets, spanStart(now, span), now);
    }
    return timelines;
}

// Matches name and address together. The pointer leads into devices, so that list must stay
// unchanged while it is used; null means this span has nothing of the device.
const QList<StateInterval>* intervalsOf(const QList<DeviceTimeline>& devices,
                                        const DeviceTimeline& device)
{
    for (const DeviceTimeline& read : devices) {
        if (read.Device == device.Device && read.Address == device.Address)
            return &read.intervals;
    }
    return nullptr;
}

Timelines deviceTimelines(const MachineStore& store, const QString& DrawingNr, const QDateTime& now)
{
    std::array<QList<DeviceTimeline>, TimelineSpans.size()> read;
    for (size_t span = 0; span < TimelineSpans.size(); ++span)
        read[span] = store.SelectDeviceTimelines(DrawingNr, spanStart(now, span), now);
    // The week names every device the day does.
    QList<DeviceTimeline> devices = read.back();
    // A kind is added only if no device has its name, at whatever address. This comes before the
    // sort so that added devices take their place among the others.
    for (const DeviceKind kind : MachineDevices) {
        const QString name = deviceName(kind);
        if (std::none_of(devices.begin(), devices.end(),
                         [&](const DeviceTimeline& device) { return device.Device == name; }))
            devices.append(DeviceTimeline{DrawingNr, name, QString(), {}});
    }
    sortDeviceTimelines(devices);

    Timelines timelines{false, {}};
    for (const DeviceTimeline& device : devices) {
        // The label leaves out the address, so two devices of one name are told apart only by the
        // tooltip's text.
        TimelineRow row{device.Device,
                        device.Address.isEmpty()
                            ? device.Device
                            : QStringLiteral("%1 (%2)").arg(device.Device, device.Address),
                        {}};
        for (size_t span = 0; span < TimelineSpans.size(); ++span) {
            const QList<StateInterval>* intervals = intervalsOf(read[span], device);
            row.strips[span] = deviceStrip(intervals ? *intervals : QList<StateInterval>(),
                                           spanStart(now, span), now);
        }
        timelines.rows.append(row);
    }
    return timelines;
}

} // namespace

Timelines readTimelines(const MachineStore& store, const QString& DrawingNr, const QDateTime& now)
{
    return DrawingNr.isEmpty() ? machineTimelines(store, now)
                               : deviceTimelines(store, DrawingNr, now);
}
