/*
 * Turns stored history into strips of time segments, and strips into rectangles and tooltip text.
 * deviceStrip and machineStrip build the strips, with append filling the stretches nobody watched.
 * timelineX maps a time to an x for placeSegments, while segmentAt goes back from an x to a time
 * and its segment. No state is kept between calls.
 */
#include "Timeline.h"

#include "DeviceHistory.h"

#include <algorithm>

namespace {

// An empty or reversed segment is dropped, so callers can pass a gap without testing it first. A
// segment that starts where the last one ended, in the same state, only extends it.
void append(TimelineStrip& strip, const TimelineSegment& segment)
{
    if (segment.end <= segment.start)
        return;
    if (!strip.segments.isEmpty() && strip.segments.last().state == segment.state &&
        strip.segments.last().end == segment.start) {
        strip.segments.last().end = segment.end;
        return;
    }
    strip.segments.append(segment);
}

} // namespace

TimelineStrip deviceStrip(const QList<StateInterval>& intervals, const QDateTime& from,
                          const QDateTime& until)
{
    TimelineStrip strip{from, until, {}};
    // All before `at` is covered already, which relies on intervals coming in time order. With
    // 6:00 to 9:00 answered and 8:00 to 10:00 silent in a day, the strip is not watched until
    // 6:00, answered until 9:00, silent until 10:00 and not watched for the rest: the earlier
    // interval wins the overlap.
    QDateTime at = from;
    for (const StateInterval& interval : intervals) {
        const QDateTime start = std::clamp(interval.start, from, until);
        const QDateTime end = std::clamp(interval.end, from, until);
        append(strip, {at, start, TimelineState::NotWatched, std::nullopt});
        append(strip,
               {std::max(start, at), end,
                interval.answered ? TimelineState::Answered : TimelineState::Silent, std::nullopt});
        at = std::max(at, end);
    }
    append(strip, {at, until, TimelineState::NotWatched, std::nullopt});
    return strip;
}

TimelineState bucketState(const BucketTimes& bucket)
{
    // Any silence rules out Answered, however short it was.
    if (bucket.silentMs > 0)
        return bucket.answeredMs > 0 ? TimelineState::SomeSilent : TimelineState::Silent;
    return bucket.answeredMs > 0 ? TimelineState::Answered : TimelineState::NotWatched;
}

TimelineStrip machineStrip(const QList<BucketTimes>& buckets, const QDateTime& from,
                           const QDateTime& until)
{
    TimelineStrip strip{from, until, {}};
    const qint64 spanMs = from.msecsTo(until);
    const auto count = static_cast<qint64>(buckets.size());
    qint64 answered = 0;
    qint64 known = 0;
    for (qint64 i = 0; i < count; ++i) {
        const BucketTimes& bucket = buckets[i];
        const TimelineState state = bucketState(bucket);
        // Multiplying before dividing keeps rounding from adding up: 100 ms in 3 buckets gives
        // edges at 0, 33, 66 and 100. Each end is computed just as the next start, so segments
        // touch and the last ends at until.
        const QDateTime start = from.addMSecs(spanMs * i / count);
        const QDateTime end = from.addMSecs(spanMs * (i + 1) / count);
        TimelineSegment* last = strip.segments.isEmpty() ? nullptr : &strip.segments.last();
        if (!last || last->state != state) {
            strip.segments.append({start, end, state, std::nullopt});
            answered = 0;
            known = 0;
        } else {
            last->end = end;
        }
        // The sums run over the whole segment, so its share is weighted by watched time: 9 of 10
        // minutes and then 1 of 5 give 10/15, not the mean of 90 % and 20 %.
        answered += bucket.answeredMs;
        known += bucket.answeredMs + bucket.silentMs;
        if (known > 0)
            strip.segments.last().answered =
                static_cast<double>(answered) / static_cast<double>(known);
    }
    // Without buckets this makes the whole span not watched; otherwise the last bucket already
    // reached until and append drops the empty rest.
    append(strip, {strip.segments.isEmpty() ? from : strip.segments.last().end, until,
                   TimelineState::NotWatched, std::nullopt});
    return strip;
}

qreal timelineX(const TimelineStrip& strip, const QRectF& bar, const QDateTime& time)
{
    const auto span = static_cast<qreal>(strip.from.msecsTo(strip.until));
    if (span <= 0)
        return bar.left();
    return bar.left() + bar.width() * static_cast<qreal>(strip.from.msecsTo(time)) / span;
}

QList<PlacedSegment> placeSegments(const TimelineStrip& strip, const QRectF& bar, qreal least)
{
    QList<PlacedSegment> placed;
    for (const TimelineSegment& segment : strip.segments) {
        qreal left = timelineX(strip, bar, segment.start);
        qreal right = timelineX(strip, bar, segment.end);
        if (segment.state != TimelineState::NotWatched && right - left < least) {
            // Widens around the middle but stays inside the bar: with least 1 and a bar from 0 to
            // 100, 99.8 to 100 becomes 99 to 100. The bar must be at least `least` wide for the
            // clamp to have a valid range.
            left = std::clamp(left - (least - (right - left)) / 2, bar.left(), bar.right() - least);
            right = left + least;
        }
        placed.append(
            {QRectF(QPointF(left, bar.top()), QPointF(right, bar.bottom())), segment.state});
    }
    return placed;
}

std::optional<TimelineSegment> segmentAt(const TimelineStrip& strip, const QRectF& bar, qreal x)
{
    if (x < bar.left() || x >= bar.right() || bar.width() <= 0)
        return std::nullopt;
    const QDateTime time = strip.from.addMSecs(static_cast<qint64>(
        static_cast<qreal>(strip.from.msecsTo(strip.until)) * (x - bar.left()) / bar.width()));
    // Compares real times, not the widened rectangles of placeSegments. A time on an edge belongs
    // to the later segment.
    for (const TimelineSegment& segment : strip.segments) {
        if (segment.start <= time && time < segment.end)
            return segment;
    }
    return std::nullopt;
}

QString timelineStateText(TimelineState state, bool machine)
{
    switch (state) {
    case TimelineState::Answered:
        return machine ? QStringLiteral("all answered") : QStringLiteral("answered");
    case TimelineState::SomeSilent:
        return QStringLiteral("some silent");
    case TimelineState::Silent:
        return machine ? QStringLiteral("all silent") : QStringLiteral("silent");
    case TimelineState::NotWatched:
        break;
    }
    return QStringLiteral("not watched");
}

QString segmentText(const QString& what, const TimelineSegment& segment, bool machine)
{
    QString text = QStringLiteral("%1: %2\nfrom %3\nto %4")
                       .arg(what, timelineStateText(segment.state, machine),
                            changeTimeText(segment.start), changeTimeText(segment.end));
    if (machine && segment.answered && segment.state == TimelineState::SomeSilent)
        text += QStringLiteral("\nanswered %1 % of the watched time")
                    .arg(*segment.answered * 100, 0, 'f', 1);
    return text;
}
