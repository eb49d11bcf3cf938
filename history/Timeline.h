#pragma once

#include "register/TimelineQuery.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// What a stretch of a strip shows. A device answers or is silent; a machine's stretch tells
// whether all its watched devices answered throughout, all were silent, or some were silent.
enum class TimelineState
{
    NotWatched,
    Answered,
    SomeSilent,
    Silent
};

struct TimelineSegment
{
    QDateTime start;
    QDateTime end;
    TimelineState state = TimelineState::NotWatched;
    // Of a machine: the share of its watched devices' time in which they answered.
    std::optional<double> answered;
};

// One strip over [from, until): segments in time order, together covering it whole.
struct TimelineStrip
{
    QDateTime from;
    QDateTime until;
    QList<TimelineSegment> segments;
};

// A device's strip; not watched wherever the store knows no state.
TimelineStrip deviceStrip(const QList<StateInterval>& intervals, const QDateTime& from,
                          const QDateTime& until);
// A machine's strip from its buckets, which split [from, until) in equal parts; neighbours of
// one state make one segment.
TimelineStrip machineStrip(const QList<BucketTimes>& buckets, const QDateTime& from,
                           const QDateTime& until);
TimelineState bucketState(const BucketTimes& bucket);

// Where a time falls across bar, a strip drawn from its left (from) to its right (until) edge.
qreal timelineX(const TimelineStrip& strip, const QRectF& bar, const QDateTime& time);

// A segment as drawn: at least `least` wide, so a short silence in a long span still shows.
struct PlacedSegment
{
    QRectF rect;
    TimelineState state;
};
QList<PlacedSegment> placeSegments(const TimelineStrip& strip, const QRectF& bar, qreal least);

// The segment under x, if x is over the bar.
std::optional<TimelineSegment> segmentAt(const TimelineStrip& strip, const QRectF& bar, qreal x);

QString timelineStateText(TimelineState state, bool machine);
// What the tooltip says of a segment: what, its state, its start and end (local time).
QString segmentText(const QString& what, const TimelineSegment& segment, bool machine);
