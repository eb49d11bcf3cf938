/*
 * Paints strips, whole views of them, and a single strip as an image. paintTimelines draws labels
 * and bars where the layout puts them, leaving each bar to paintStrip, and then covers what
 * scrolled under the heading. timelineStripImage reuses that path with a one-row copy, so the
 * picture and the view look alike. Painter state is saved and restored around each step.
 */
#include "TimelinePainter.h"

#include "DeviceHistory.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Lines at 45 degrees across rect, Spacing apart, rising (/) or falling (\).
void hatch(QPainter& painter, const QRectF& rect, bool rising)
{
    constexpr qreal Spacing = 6;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    // Each line leans sideways by the full height, so the first must start that far left of rect
    // to fill its corner. With left 20 and height 12, start is 6; the clip cuts off what lies
    // outside.
    const qreal height = rect.height();
    // Anchored to whole multiples of the spacing, so neighbouring segments' lines meet.
    const qreal start = std::floor((rect.left() - height) / Spacing) * Spacing;
    for (qreal x = start; x <= rect.right() + height; x += Spacing) {
        if (rising)
            painter.drawLine(QPointF(x, rect.bottom()), QPointF(x + height, rect.top()));
        else
            painter.drawLine(QPointF(x, rect.top()), QPointF(x + height, rect.bottom()));
    }
    painter.restore();
}

} // namespace

void paintStrip(QPainter& painter, const TimelineStrip& strip, const QRectF& bar,
                TimelineTheme theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // One device pixel in logical units, 0.5 at a ratio of 2: the least width that still shows.
    const qreal pixel = 1 / painter.device()->devicePixelRatioF();
    for (const PlacedSegment& segment : placeSegments(strip, bar, pixel)) {
        const QColor ink = timelineColour(theme, segment.state);
        switch (segment.state) {
        case TimelineState::Answered:
            painter.fillRect(segment.rect, ink);
            break;
        case TimelineState::SomeSilent:
            painter.setPen(QPen(ink, 1));
            hatch(painter, segment.rect, true);
            break;
        case TimelineState::Silent:
            painter.setPen(QPen(ink, 1));
            hatch(painter, segment.rect, true);
            hatch(painter, segment.rect, false);
            break;
        case TimelineState::NotWatched:
            break;
        }
    }
    // Drawn last, so the outline lies over the segments. A pen of width 0 stays one device pixel
    // wide at any scale.
    painter.setPen(QPen(timelineColour(theme, TimelineState::NotWatched), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);
    painter.restore();
}

// span is an index into TimelineSpans, so the titles must follow the order of that array.
QString timelineTitle(size_t span)
{
    return span == 0 ? QStringLiteral("Last 24 hours") : QStringLiteral("Last 7 days");
}

void paintTimelines(QPainter& painter, const TimelineLayout& layout, const Timelines& timelines,
                    const QList<size_t>& spans, int first, int last, qreal scroll,
                    TimelineTheme theme)
{
    painter.save();
    painter.setPen(timelineText(theme));
    const auto rows = static_cast<int>(timelines.rows.size());
    // The range is cut to the rows there are, so callers may pass a first below 0 or a last past
    // the end.
    for (int row = std::max(first, 0); row <= last && row < rows; ++row) {
        const TimelineRow& shown = timelines.rows[row];
        painter.setPen(timelineText(theme));
        painter.drawText(layout.label(row, scroll), Qt::AlignLeft | Qt::AlignVCenter, shown.label);
        for (int column = 0; column < spans.size(); ++column)
            paintStrip(painter, shown.strips[spans[column]], layout.bar(row, column, scroll),
                       theme);
    }
    // The heading over the rows that scrolled under it.
    painter.fillRect(QRectF(0, 0, painter.device()->width(), layout.headingHeight()),
                     timelineBackground(theme));
    painter.setPen(timelineText(theme));
    for (int column = 0; column < spans.size(); ++column) {
        const size_t span = spans[column];
        painter.drawText(layout.title(column), Qt::AlignLeft | Qt::AlignVCenter,
                         timelineTitle(span));
        if (timelines.rows.isEmpty())
            continue;
        // The first row can speak for all because readTimelines builds every row's strip of one
        // span over the same from and until.
        const TimelineStrip& strip = timelines.rows.first().strips[span];
        painter.drawText(layout.ends(column), Qt::AlignLeft | Qt::AlignVCenter,
                         changeTimeText(strip.from));
        painter.drawText(layout.ends(column), Qt::AlignRight | Qt::AlignVCenter,
                         changeTimeText(strip.until));
    }
    painter.restore();
}

QImage timelineStripImage(const Timelines& timelines, int row, size_t span, const QFont& font,
                          TimelineTheme theme, qreal devicePixelRatio)
{
    const QFontMetricsF metrics(font);
    const qreal labelWidth = metrics.horizontalAdvance(timelines.rows[row].label) + 8;
    // The start and end times share one line above the bar; three times the width of one leaves
    // space between them.
    const qreal barWidth = std::max<qreal>(
        480, 3 * metrics.horizontalAdvance(changeTimeText(QDateTime::currentDateTime())));
    // The layout takes 18 of the 24 for its two margins and one gap; the other 6 widen the bar, so
    // 480 becomes 486.
    const qreal width = labelWidth + barWidth + 24;
    const TimelineLayout layout(width, labelWidth, std::ceil(metrics.height()) + 4, 1);
    const QSize size(static_cast<int>(std::ceil(width)),
                     static_cast<int>(std::ceil(layout.headingHeight() + layout.rowHeight())));
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is made, so painting goes on in logical units while the image holds
    // size times the ratio in pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(timelineBackground(theme));
    QPainter painter(&image);
    painter.setFont(font);
    // The one row, drawn as the first.
    Timelines one{timelines.machines, {timelines.rows[row]}};
    paintTimelines(painter, layout, one, {span}, 0, 0, 0, theme);
    return image;
}
