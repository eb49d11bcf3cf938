/*
 * Computes where headings, labels and bars go from the sizes given at construction, and finds the
 * bar under a point. Drawing and barAt share the same bar rectangles, so hits agree with what is
 * seen.
 */
#include "TimelineLayout.h"

#include <algorithm>
#include <cmath>

// Each column has a gap before it: width 1012, label 100 and two columns leave 888, so each is 444
// wide, starting at 112 and 562. The lower limits avoid a division by zero and a width below 1.
TimelineLayout::TimelineLayout(qreal width, qreal labelWidth, qreal lineHeight, int columns)
    : m_labelWidth(labelWidth), m_line(lineHeight), m_columns(columns),
      m_columnWidth(std::max<qreal>(1, (width - 2 * Margin - labelWidth - columns * Gap) /
                                           std::max(columns, 1)))
{}

qreal TimelineLayout::columnLeft(int column) const
{
    return Margin + m_labelWidth + Gap + column * (m_columnWidth + Gap);
}

QRectF TimelineLayout::title(int column) const
{
    return QRectF(columnLeft(column), 0, m_columnWidth, m_line);
}

QRectF TimelineLayout::ends(int column) const
{
    return QRectF(columnLeft(column), m_line, m_columnWidth, m_line);
}

QRectF TimelineLayout::label(int row, qreal scroll) const
{
    return QRectF(Margin, headingHeight() + row * rowHeight() - scroll, m_labelWidth, m_line);
}

QRectF TimelineLayout::bar(int row, int column, qreal scroll) const
{
    // Whole pixels at 100%, so each state's edge falls where its time does.
    const qreal top = headingHeight() + row * rowHeight() - scroll;
    return QRectF(std::round(columnLeft(column)), top + 2, std::round(m_columnWidth), m_line - 4);
}

std::optional<TimelineLayout::Hit> TimelineLayout::barAt(QPointF point, int rows,
                                                         qreal scroll) const
{
    // Rows scroll beneath the heading, so a point on it must not hit them.
    if (point.y() < headingHeight())
        return std::nullopt;
    const int row =
        static_cast<int>(std::floor((point.y() + scroll - headingHeight()) / rowHeight()));
    if (row < 0 || row >= rows)
        return std::nullopt;
    for (int column = 0; column < m_columns; ++column) {
        const QRectF strip = bar(row, column, scroll);
        if (point.x() >= strip.left() && point.x() < strip.right())
            return Hit{row, column};
    }
    return std::nullopt;
}
