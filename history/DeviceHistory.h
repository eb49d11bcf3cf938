#pragma once

#include "register/MachineStore.h"
#include "settings/SettingKey.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// How much of a span one device answered, from the changes the watches stored.
struct DeviceAvailability
{
    QString DrawingNr;
    QString Device;
    QString Address;
    // The share of the span's known time in which it answered; none when no change tells its
    // state anywhere in the span.
    std::optional<double> answered;
};

// For each device of changes (in any order; a device is its drawing number, kind and address),
// the span ending at now. A device keeps the state of its last change until the next one,
// whichever computer saw them; the time before its first change is not known and does not
// count. Ordered by drawing number, then CPU, HMI, IO.
QList<DeviceAvailability> availability(const QList<DeviceChange>& changes, const QDateTime& now,
                                       std::chrono::seconds span = std::chrono::hours(24));

// The time as the History window and the tooltips show it: local, to the second.
QString changeTimeText(const QDateTime& time);

// Changes as a CSV file: a heading, then one record each (time in UTC), every field quoted,
// CR LF line ends, UTF-8.
QByteArray historyCsv(const QList<DeviceChange>& changes);
// The records alone, for a file written a page at a time.
QByteArray historyCsvRecords(const QList<DeviceChange>& changes);

// A desktop notice of the changes of one round.
struct WatchNotice
{
    QString title;
    QString text;
};
// The first few changes by machine and device; the rest counted.
WatchNotice watchNotice(const QList<DeviceChange>& changes);

// The watch's settings, with their defaults.
struct WatchSettings
{
    int periodSeconds = definition(SettingKey::WatchPeriod).integer;
    int historyDays = definition(SettingKey::HistoryDays).integer;
    bool notices = definition(SettingKey::WatchNotices).integer != 0;

    bool operator==(const WatchSettings&) const = default;
};
