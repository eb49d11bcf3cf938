#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <utility>
#include <vector>

// Sizes of the wall in logical pixels; tiles keep the minimum's shape as they grow.
struct WallMetrics
{
    QSize minTile{176, 112};
    QSize maxTile{440, 280};
    int gap = 8;
    int margin = 8;
    int headingHeight = 26;
};

// One group's heading and its run of tiles.
struct WallSection
{
    int group = -1;
    int first = 0;
    int count = 0;
    QRect heading;
};

// Where the parts of one tile go.
struct TileParts
{
    QRect drawingNr;
    QRect name;
    // CPU, HMI and IO: the mark's square and its label beside it.
    std::array<QRect, 3> marks;
    std::array<QRect, 3> labels;
    // The state's words at the left, the time at the right.
    QRect foot;
};

TileParts tilePartsOf(const QRect& tile);

enum class WallStep
{
    Left,
    Right,
    Up,
    Down,
    First,
    Last
};

// The tiles of the wall in wall order, row by row within each group, groups one under the other.
struct WallLayout
{
    QSize tileSize;
    int columns = 1;
    QSize contentSize;
    std::vector<WallSection> sections;
    std::vector<QRect> tiles;

    // The tile under the point; -1 for none.
    int tileAt(const QPoint& point) const;
    // The tiles that meet the band from top to bottom, as [first, end).
    std::pair<int, int> tilesInBand(int top, int bottom) const;
    // Where a key moves from a tile: up and down keep the column where the next row has one.
    int neighbour(int index, WallStep step) const;
};

// groups: each tile's group, in wall order. The largest tiles with which everything fits the
// viewport; at the minimum size the rest scrolls.
WallLayout layOutWall(const std::vector<int>& groups, const QSize& viewport,
                      const WallMetrics& metrics = {});
