/*
 * Builds timelines out of rows that arrive in order, for whole machines and for single devices.
 * MachineTimelineRows sums the rows of one machine in its four lists, and finish turns these into
 * buckets when another machine begins or take is called. Device intervals are joined as they
 * arrive and sorted afterwards. Both ways compare a row with the last entry alone, so rows out of
 * order would list a machine or device twice.
 */
#include "TimelineQuery.h"

#include "DeviceKind.h"

#include <algorithm>
#include <cmath>
#include <tuple>

MachineTimelineRows::MachineTimelineRows(int buckets, double bucketMs)
    : m_buckets(buckets), m_bucketMs(bucketMs)
{}

void MachineTimelineRows::add(const QString& drawingNr, qint64 machineId, int bucket,
                              double answeredMs, double silentMs, qint64 answeredCovers,
                              qint64 silentCovers)
{
    if (m_machines.isEmpty() || m_machines.last().DrawingNr != drawingNr ||
        m_machines.last().MachineId != machineId) {
        // The previous machine's sums must become buckets before the lists are filled with zeros
        // again.
        finish();
        m_machines.append(MachineTimeline{drawingNr, machineId, {}});
        m_answered.fill(0, m_buckets);
        m_silent.fill(0, m_buckets);
        // One more: an interval that covers up to the span's end stops covering after it.
        m_answeredCovers.fill(0, m_buckets + 1);
        m_silentCovers.fill(0, m_buckets + 1);
    }
    // Checked after the machine was added, so a machine whose rows all fall outside still appears,
    // with zero times.
    if (bucket < 0 || bucket > m_buckets)
        return;
    if (bucket < m_buckets) {
        m_answered[bucket] += answeredMs;
        m_silent[bucket] += silentMs;
    }
    m_answeredCovers[bucket] += answeredCovers;
    m_silentCovers[bucket] += silentCovers;
}

void MachineTimelineRows::finish()
{
    // Filled buckets mark a machine as finished, so a second call adds nothing.
    if (m_machines.isEmpty() || !m_machines.last().buckets.isEmpty())
        return;
    QList<BucketTimes>& buckets = m_machines.last().buckets;
    buckets.reserve(m_buckets);
    qint64 answeredCovering = 0;
    qint64 silentCovering = 0;
    for (int bucket = 0; bucket < m_buckets; ++bucket) {
        // A running sum: +1 at bucket 1 and -1 at bucket 3 add one full bucketMs to buckets 1 and
        // 2.
        answeredCovering += m_answeredCovers[bucket];
        silentCovering += m_silentCovers[bucket];
        buckets.append(BucketTimes{
            std::llround(m_answered[bucket] + static_cast<double>(answeredCovering) * m_bucketMs),
            std::llround(m_silent[bucket] + static_cast<double>(silentCovering) * m_bucketMs)});
    }
}

QList<MachineTimeline> MachineTimelineRows::take()
{
    // The last machine has no successor to finish it.
    finish();
    return std::exchange(m_machines, {});
}

void appendDeviceInterval(QList<DeviceTimeline>& devices, const QString& drawingNr,
                          const QString& device, const QString& address,
                          const StateInterval& interval)
{
    if (devices.isEmpty() || devices.last().DrawingNr != drawingNr ||
        devices.last().Device != device || devices.last().Address != address)
        devices.append(DeviceTimeline{drawingNr, device, address, {}});
    QList<StateInterval>& intervals = devices.last().intervals;
    // 8:00 to 9:00 and 9:00 to 10:00 in the same state become 8:00 to 10:00; a gap between them
    // keeps two intervals.
    if (!intervals.isEmpty() && intervals.last().answered == interval.answered &&
        intervals.last().end == interval.start)
        intervals.last().end = interval.end;
    else
        intervals.append(interval);
}

void sortDeviceTimelines(QList<DeviceTimeline>& devices)
{
    const auto order = [](const DeviceTimeline& device) {
        const std::optional<DeviceKind> kind = deviceKindOf(device.Device);
        // A device of no known kind ranks by MachineDevices.size(), then by its name.
        return std::tuple(device.DrawingNr, kind ? deviceIndex(*kind) : MachineDevices.size(),
                          device.Device, device.Address);
    };
    std::stable_sort(
        devices.begin(), devices.end(),
        [&](const DeviceTimeline& a, const DeviceTimeline& b) { return order(a) < order(b); });
}
