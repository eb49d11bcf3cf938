/*
 * Turns stored changes of devices into what people read: the share of a span each device answered,
 * CSV text, and the wording of a desktop notice. The functions keep no state between calls and
 * work only on the list and times handed to them.
 */
#include "DeviceHistory.h"

#include "register/CsvFormat.h"
#include "register/DeviceKind.h"
#include "register/RegisterSchema.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Devices the store does not know come after the known ones.
int deviceOrder(const QString& device)
{
    // An unknown device gets MachineDevices.size(), one past the last index. Several unknown ones
    // share that number, so the key below holds the device text as well.
    const std::optional<DeviceKind> kind = deviceKindOf(device);
    return static_cast<int>(kind ? deviceIndex(*kind) : MachineDevices.size());
}

QString stateText(bool answered)
{
    return store::historyState(answered);
}

constexpr int NoticeLines = 5;

} // namespace

QList<DeviceAvailability> availability(const QList<DeviceChange>& changes, const QDateTime& now,
                                       std::chrono::seconds span)
{
    // Machines of one drawing number (older registers) have devices of their own: the address
    // tells them apart.
    using Key = std::tuple<QString, int, QString, QString>;
    // The pointers lead into changes, which outlives the map. The map's order is the order of the
    // result.
    std::map<Key, QList<const DeviceChange*>> byDevice;
    for (const DeviceChange& change : changes)
        byDevice[{change.DrawingNr, deviceOrder(change.Device), change.Device, change.Address}]
            .append(&change);

    const QDateTime from = now.addSecs(-span.count());
    QList<DeviceAvailability> result;
    for (auto& [key, ofDevice] : byDevice) {
        // Stable, so of two changes with the same time the later one in the list decides the
        // state.
        std::stable_sort(
            ofDevice.begin(), ofDevice.end(),
            [](const DeviceChange* a, const DeviceChange* b) { return a->Time < b->Time; });
        std::optional<bool> state;
        QDateTime since = from;
        qint64 known = 0;
        qint64 up = 0;
        // Adds the stretch from since to until under the current state. With a span from 0:00 to
        // 24:00, "answers" at 6:00 and "silent" at 18:00, known is 18 h and up 12 h, a share of
        // 0.67. Had an older change said "silent" before 0:00, the first 6 h would count too: 12
        // of 24 h, or 0.5.
        const auto count = [&](const QDateTime& until) {
            if (!state || until <= since)
                return;
            const qint64 length = since.msecsTo(until);
            known += length;
            up += *state ? length : 0;
        };
        for (const DeviceChange* change : ofDevice) {
            // The list is sorted, so all that follows lies after now as well.
            if (change->Time > now)
                break;
            // A change at or before the start only sets the state the span begins with; since
            // stays at from.
            if (change->Time > from) {
                count(change->Time);
                since = change->Time;
            }
            state = change->Answered;
        }
        count(now);
        // last() is there: a key exists only because a change was appended to it.
        DeviceAvailability device{std::get<0>(key), std::get<2>(key), ofDevice.last()->Address,
                                  std::nullopt};
        // Without known time the share stays empty, which also avoids dividing by zero.
        if (known > 0)
            device.answered = static_cast<double>(up) / static_cast<double>(known);
        result.append(device);
    }
    return result;
}

QString changeTimeText(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QByteArray historyCsv(const QList<DeviceChange>& changes)
{
    QString out;
    appendCsvRecord(out, {QStringLiteral("Time"), QStringLiteral("DrawingNr"),
                          QStringLiteral("Device"), QStringLiteral("Address"),
                          QStringLiteral("State"), QStringLiteral("Computer")});
    return out.toUtf8() + historyCsvRecords(changes);
}

QByteArray historyCsvRecords(const QList<DeviceChange>& changes)
{
    QString out;
    for (const DeviceChange& change : changes)
        appendCsvRecord(out, {store::historyTime(change.Time), change.DrawingNr, change.Device,
                              change.Address, stateText(change.Answered), change.Computer});
    return out.toUtf8();
}

// A single change gets a title of its own. For several, the title counts them all while the text
// lists five: 7 changes give five lines and "and 2 more".
WatchNotice watchNotice(const QList<DeviceChange>& changes)
{
    const auto line = [](const DeviceChange& change) {
        return QStringLiteral("%1 %2 (%3) %4")
            .arg(change.DrawingNr, change.Device, change.Address,
                 change.Answered ? QStringLiteral("answers again") : QStringLiteral("is silent"));
    };
    if (changes.size() == 1) {
        const DeviceChange& change = changes.first();
        return {QStringLiteral("Machine %1: %2 %3")
                    .arg(change.DrawingNr, change.Device,
                         change.Answered ? QStringLiteral("is back") : QStringLiteral("is silent")),
                line(change)};
    }
    const auto silent = std::count_if(changes.begin(), changes.end(),
                                      [](const DeviceChange& change) { return !change.Answered; });
    QStringList lines;
    for (qsizetype i = 0; i < changes.size() && i < NoticeLines; ++i)
        lines.append(line(changes[i]));
    if (changes.size() > NoticeLines)
        lines.append(QStringLiteral("and %1 more").arg(changes.size() - NoticeLines));
    return {QStringLiteral("%1 devices silent, %2 back").arg(silent).arg(changes.size() - silent),
            lines.join(QLatin1Char('\n'))};
}
