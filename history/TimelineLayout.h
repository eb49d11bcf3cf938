#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

// Where the timelines go in a view: a heading of two lines over each column of strips (its
// title, then the times of its ends), then a row per device or machine, its label at the left.
// In the view's coordinates; rows move up by `scroll`, the heading stays.
class TimelineLayout
{
public:
    TimelineLayout(qreal width, qreal labelWidth, qreal lineHeight, int columns);

    qreal headingHeight() const { return 2 * m_line + Gap; }
    qreal rowHeight() const { return m_line + Gap; }
    // The height of every row together, below the heading.
    qreal rowsHeight(int rows) const { return rows * rowHeight(); }

    QRectF title(int column) const;
    QRectF ends(int column) const;
    QRectF label(int row, qreal scroll) const;
    QRectF bar(int row, int column, qreal scroll) const;

    struct Hit
    {
        int row;
        int column;
    };
    // The strip under point, of rows rows.
    std::optional<Hit> barAt(QPointF point, int rows, qreal scroll) const;

private:
    static constexpr qreal Margin = 6;
    static constexpr qreal Gap = 6;

    qreal columnLeft(int column) const;

    qreal m_labelWidth;
    qreal m_line;
    int m_columns;
    qreal m_columnWidth;
};
