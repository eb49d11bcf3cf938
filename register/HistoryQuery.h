#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct DeviceChange;

// Which stored changes a History listing holds: one machine's, or every machine's when
// DrawingNr is empty; of those, the ones that hold every word of `words`, in any case, in their
// drawing number, device, address, state ("up"/"down"), computer or time as the store keeps it
// (UTC, as "2026-12-17T10:30:00.000Z").
struct HistoryFilter
{
    QString DrawingNr;
    QString words;

    bool operator==(const HistoryFilter&) const = default;
};

// Where the next page of a listing (newest first) begins: at the changes of Time, of which
// sameTime were listed already.
struct HistoryCursor
{
    QDateTime Time;
    int sameTime = 0;
};

// The cursor after page, a non-empty page read from `at`.
HistoryCursor historyCursorAfter(const QList<DeviceChange>& page,
                                 const std::optional<HistoryCursor>& at = std::nullopt);

struct HistoryCount
{
    qint64 matching = 0; // the changes the filter lets through
    qint64 total = 0;    // the changes of its machine, or of all
};

// Each word of a filter as a LIKE pattern that finds it anywhere in a text, '\' escaping the
// pattern's own characters, so that what the user types is only ever a bound value.
QStringList historyWordPatterns(const QString& words);
