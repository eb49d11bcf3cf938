#pragma once

#include "TimelineColours.h"
#include "TimelineLayout.h"
#include "TimelineRead.h"

#include <QImage>

class QFont;
class QPainter;

// One strip: answered solid, some silent hatched one way, silent hatched both ways, so that the
// states read without colour; a strip's outline shows where nothing was watched.
void paintStrip(QPainter& painter, const TimelineStrip& strip, const QRectF& bar,
                TimelineTheme theme);

// The heading and the rows first to last (inclusive) of the columns of spans, painted over the
// background by layout.
void paintTimelines(QPainter& painter, const TimelineLayout& layout, const Timelines& timelines,
                    const QList<size_t>& spans, int first, int last, qreal scroll,
                    TimelineTheme theme);

QString timelineTitle(size_t span);

// One row's strip of one span as a picture of its own, heading and label included, at
// devicePixelRatio; for a file or the clipboard.
QImage timelineStripImage(const Timelines& timelines, int row, size_t span, const QFont& font,
                          TimelineTheme theme, qreal devicePixelRatio);
