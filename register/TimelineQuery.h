#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// A stretch of time in which a device kept one state.
struct StateInterval
{
    QDateTime start; // UTC
    QDateTime end;   // UTC, not included
    bool answered = false;

    bool operator==(const StateInterval&) const = default;
};

// What the changes tell of one device over a span: its states, cut to the span, in time order.
// Where no interval lies, the device was not watched yet.
struct DeviceTimeline
{
    QString DrawingNr;
    QString Device;
    QString Address;
    QList<StateInterval> intervals;
};

// How long, within one part of a span, the devices of a machine answered and were silent,
// added over its devices; the rest of the part no change told.
struct BucketTimes
{
    qint64 answeredMs = 0;
    qint64 silentMs = 0;

    bool operator==(const BucketTimes&) const = default;
};

// A machine over a span cut into equal parts. Machines of one drawing number are told apart by
// the stored machine their devices' changes name.
struct MachineTimeline
{
    QString DrawingNr;
    qint64 MachineId = 0;
    QList<BucketTimes> buckets;
};

// Gathers the store's rows for machine timelines, which come ordered by machine and bucket. A
// row holds the time the parts of intervals add to its bucket, and how many intervals begin
// (positive) or stop (negative) covering whole buckets from it on.
class MachineTimelineRows
{
public:
    MachineTimelineRows(int buckets, double bucketMs);

    void add(const QString& drawingNr, qint64 machineId, int bucket, double answeredMs,
             double silentMs, qint64 answeredCovers, qint64 silentCovers);
    QList<MachineTimeline> take();

private:
    void finish();

    int m_buckets;
    double m_bucketMs;
    QList<MachineTimeline> m_machines;
    QList<double> m_answered;
    QList<double> m_silent;
    QList<qint64> m_answeredCovers;
    QList<qint64> m_silentCovers;
};

// Adds interval to its device, the last of devices or a new one; rows come ordered by device
// and time. An interval that goes on in the state before it (another computer saw the same)
// lengthens that one.
void appendDeviceInterval(QList<DeviceTimeline>& devices, const QString& drawingNr,
                          const QString& device, const QString& address,
                          const StateInterval& interval);

// Devices in the order the History window lists them: drawing number, CPU, HMI, IO, address.
void sortDeviceTimelines(QList<DeviceTimeline>& devices);
