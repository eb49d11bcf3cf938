/*
 * Computes where the wall's tiles and headings go and answers questions about the result.
 * layOutWall cuts the tiles into runs of equal group, tries column counts until the content fits
 * the viewport, then places run after run downwards. The lookups in WallLayout use only the
 * finished rectangles and rely on the order this gives them: left to right, then down. tilePartsOf
 * divides a single tile on its own.
 */
#include "WallLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// A stretch of neighbouring tiles with the same group; first is an index into the whole wall.
struct Run
{
    int group;
    int first;
    int count;
};

// Only neighbours are joined, so a group that comes back later gets a second run and heading.
// Groups 0, 0, 2 give one run of two from index 0 and one of one from index 2.
std::vector<Run> runsOf(const std::vector<int>& groups)
{
    std::vector<Run> runs;
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        if (runs.empty() || runs.back().group != groups[static_cast<size_t>(i)])
            runs.push_back({groups[static_cast<size_t>(i)], i, 0});
        ++runs.back().count;
    }
    return runs;
}

// Rounds up: 7 tiles in 3 columns take (7 + 2) / 3 = 3 rows. columns must be at least 1.
int rowsOf(int count, int columns)
{
    return (count + columns - 1) / columns;
}

// Counts a gap after every row and takes the last one off at the end. With the default metrics,
// one run of two rows 112 high needs 8 + 26 + 224 + 16 + 8 - 8 = 274.
int contentHeight(const std::vector<Run>& runs, int columns, int tileHeight, const WallMetrics& m)
{
    int height = m.margin;
    for (const Run& run : runs) {
        const int rows = rowsOf(run.count, columns);
        height += m.headingHeight + rows * tileHeight + rows * m.gap;
    }
    return height + m.margin - (runs.empty() ? 0 : m.gap);
}

int heightFor(int width, const WallMetrics& m)
{
    return static_cast<int>(std::lround(double(width) * m.minTile.height() / m.minTile.width()));
}

// Drops the remainder: five columns in 1000 pixels get (1000 - 16 - 32) / 5 = 190 each. Can be
// negative in a very narrow viewport; callers hold the result against the minimum width.
int widthFor(int columns, int viewportWidth, const WallMetrics& m)
{
    return (viewportWidth - 2 * m.margin - (columns - 1) * m.gap) / columns;
}

} // namespace

// Cuts the padded tile into four bands. A tile of 176 by 112 has a padding of 7 and 98 left
// inside: 24 for the number, 19 for the name, 31 for the marks and 24 for the foot. Each mark is
// 21 square in a third 54 wide.
TileParts tilePartsOf(const QRect& tile)
{
    const double h = tile.height();
    const int pad = std::max(3, static_cast<int>(h * 0.07));
    const QRect inner = tile.adjusted(pad, pad, -pad, -pad);
    const auto band = [&inner](int top, double share, double height) {
        return QRect(inner.left(), top, inner.width(), static_cast<int>(height * share));
    };
    TileParts parts;
    const double lines = inner.height();
    // QRect's bottom() is the last row inside, so each next band starts at bottom() + 1.
    parts.drawingNr = band(inner.top(), 0.25, lines);
    parts.name = band(parts.drawingNr.bottom() + 1, 0.2, lines);
    const QRect marks = band(parts.name.bottom() + 1, 0.32, lines);
    const int side = static_cast<int>(marks.height() * 0.7);
    const int third = inner.width() / 3;
    for (int i = 0; i < 3; ++i) {
        const int left = inner.left() + i * third;
        parts.marks[static_cast<size_t>(i)] =
            QRect(left, marks.top() + (marks.height() - side) / 2, side, side);
        parts.labels[static_cast<size_t>(i)] =
            QRect(left + side + pad / 2, marks.top(), third - side - pad / 2, marks.height());
    }
    // Takes whatever height is left, including what rounding down cost the other bands.
    parts.foot =
        QRect(inner.left(), marks.bottom() + 1, inner.width(), inner.bottom() - marks.bottom());
    return parts;
}

WallLayout layOutWall(const std::vector<int>& groups, const QSize& viewport,
                      const WallMetrics& metrics)
{
    const std::vector<Run> runs = runsOf(groups);
    const int count = static_cast<int>(groups.size());
    WallLayout layout;
    // The fewest columns, so the largest tiles, with which everything fits.
    int columns = 0;
    int width = 0;
    // An empty wall still tries one column. Width never grows with the column count, so the first
    // width below the minimum ends the search.
    for (int c = 1; c <= std::max(1, count); ++c) {
        width = std::min(widthFor(c, viewport.width(), metrics), metrics.maxTile.width());
        if (width < metrics.minTile.width())
            break;
        if (contentHeight(runs, c, heightFor(width, metrics), metrics) <= viewport.height()) {
            columns = c;
            break;
        }
    }
    if (columns == 0) {
        // Too many for the viewport: as many minimum-wide columns as fit, the rest scrolls.
        columns = std::max(1, (viewport.width() - 2 * metrics.margin + metrics.gap) /
                                  (metrics.minTile.width() + metrics.gap));
        // In a viewport narrower than one minimum tile the width stays at the minimum, and
        // contentSize below becomes wider than the viewport.
        width = std::clamp(widthFor(columns, viewport.width(), metrics), metrics.minTile.width(),
                           metrics.maxTile.width());
    }
    const int height = heightFor(width, metrics);
    layout.columns = columns;
    layout.tileSize = QSize(width, height);
    layout.tiles.resize(groups.size());
    const int rowWidth = columns * width + (columns - 1) * metrics.gap;
    int y = metrics.margin;
    for (const Run& run : runs) {
        WallSection section{run.group, run.first, run.count,
                            QRect(metrics.margin, y, rowWidth, metrics.headingHeight)};
        y += metrics.headingHeight;
        for (int i = 0; i < run.count; ++i) {
            const int x = metrics.margin + (i % columns) * (width + metrics.gap);
            const int top = y + (i / columns) * (height + metrics.gap);
            // Stored at the index the tile has in groups, so callers can use one index for both.
            layout.tiles[static_cast<size_t>(run.first + i)] = QRect(x, top, width, height);
        }
        y += rowsOf(run.count, columns) * (height + metrics.gap);
        layout.sections.push_back(section);
    }
    layout.contentSize = QSize(std::max(viewport.width(), rowWidth + 2 * metrics.margin),
                               contentHeight(runs, columns, height, metrics));
    return layout;
}

int WallLayout::tileAt(const QPoint& point) const
{
    // A band one pixel high leaves a single row at most to search; a point in a gap or heading
    // finds none.
    const auto [first, end] = tilesInBand(point.y(), point.y());
    for (int i = first; i < end; ++i) {
        if (tiles[static_cast<size_t>(i)].contains(point))
            return i;
    }
    return -1;
}

// All tiles have the same height, so their bottoms are in order too and both ends can be found by
// binary search.
std::pair<int, int> WallLayout::tilesInBand(int top, int bottom) const
{
    // Tiles in wall order go down the wall: their tops never decrease.
    const auto first = std::partition_point(tiles.begin(), tiles.end(),
                                            [top](const QRect& t) { return t.bottom() < top; });
    const auto end = std::partition_point(first, tiles.end(),
                                          [bottom](const QRect& t) { return t.top() <= bottom; });
    return {static_cast<int>(first - tiles.begin()), static_cast<int>(end - tiles.begin())};
}

int WallLayout::neighbour(int index, WallStep step) const
{
    const int count = static_cast<int>(tiles.size());
    if (count == 0)
        return -1;
    // Without a valid starting tile a key goes to the first tile, or to the last one for Last.
    if (index < 0 || index >= count)
        return step == WallStep::Last ? count - 1 : 0;
    switch (step) {
    case WallStep::First:
        return 0;
    case WallStep::Last:
        return count - 1;
    case WallStep::Left:
        // Left and Right follow the wall order across row ends and groups, and stop at either end.
        return std::max(0, index - 1);
    case WallStep::Right:
        return std::min(count - 1, index + 1);
    case WallStep::Up:
    case WallStep::Down:
        break;
    }
    // The nearest tile of the next row up or down, by its left edge.
    const QRect& from = tiles[static_cast<size_t>(index)];
    const int direction = step == WallStep::Down ? 1 : -1;
    int i = index;
    // Walks to the end of the tile's own row, so that the next index lies in another row.
    while (i + direction >= 0 && i + direction < count &&
           tiles[static_cast<size_t>(i + direction)].top() == from.top())
        i += direction;
    if (i + direction < 0 || i + direction >= count)
        return index;
    const int rowTop = tiles[static_cast<size_t>(i + direction)].top();
    int best = i + direction;
    // From the third column down to a row of two tiles this ends on the second, the nearest left
    // edge.
    for (int j = best; j >= 0 && j < count && tiles[static_cast<size_t>(j)].top() == rowTop;
         j += direction) {
        if (std::abs(tiles[static_cast<size_t>(j)].left() - from.left()) <
            std::abs(tiles[static_cast<size_t>(best)].left() - from.left()))
            best = j;
    }
    return best;
}
