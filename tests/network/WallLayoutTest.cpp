// Where the plant wall puts its tiles: everything fits or scrolls at the least size, groups start
// rows of their own, a point and a band find their tiles, and the keys move as the eye reads.
#include "network/WallLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// count tiles spread over the five groups and none, in wall order.
std::vector<int> groupsOf(int count)
{
    std::vector<int> groups;
    for (int i = 0; i < count; ++i)
        groups.push_back(i * 6 / count - 1);
    std::ranges::sort(groups, [](int a, int b) { return (a < 0 ? 99 : a) < (b < 0 ? 99 : b); });
    return groups;
}

std::string describe(const QSize& viewport, int count)
{
    return std::to_string(count) + " tiles in " + std::to_string(viewport.width()) + "x" +
           std::to_string(viewport.height());
}

TEST(WallLayoutTest, EveryTileLiesWholeInTheWallInReadingOrderUnderItsGroupsHeading)
{
    const WallMetrics metrics;
    struct Case
    {
        QSize viewport;
        int count;
    };
    const Case cases[] = {
        {{512, 384}, 55}, {{3840, 2160}, 1000}, {{1920, 1080}, 12}, {{1024, 768}, 1},
        {{100, 80}, 3},   {{1280, 800}, 300},   {{700, 2000}, 40},  {{1024, 768}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.viewport, c.count));
        const std::vector<int> groups = groupsOf(c.count);
        const WallLayout layout = layOutWall(groups, c.viewport, metrics);
        const QRect content(QPoint(0, 0), layout.contentSize);
        ASSERT_EQ(layout.tiles.size(), groups.size());
        EXPECT_GE(layout.tileSize.width(), metrics.minTile.width());
        EXPECT_LE(layout.tileSize.width(), metrics.maxTile.width());
        EXPECT_NEAR(double(layout.tileSize.height()) / layout.tileSize.width(),
                    double(metrics.minTile.height()) / metrics.minTile.width(), 0.01);
        // Scrolls only when there is more than fits, and then in as many columns as the width
        // holds at the least size.
        if (layout.contentSize.height() > c.viewport.height()) {
            EXPECT_LT((c.viewport.width() - 2 * metrics.margin - layout.columns * metrics.gap) /
                          (layout.columns + 1),
                      metrics.minTile.width());
        }
        for (size_t i = 0; i < layout.tiles.size(); ++i) {
            const QRect& tile = layout.tiles[i];
            EXPECT_EQ(tile.size(), layout.tileSize);
            EXPECT_TRUE(content.contains(tile)) << i;
            if (i > 0) {
                const QRect& before = layout.tiles[i - 1];
                EXPECT_TRUE(tile.top() > before.bottom() ||
                            (tile.top() == before.top() && tile.left() > before.right()))
                    << i;
            }
        }
        int first = 0;
        for (const WallSection& section : layout.sections) {
            EXPECT_EQ(section.first, first);
            EXPECT_EQ(section.group, groups[static_cast<size_t>(first)]);
            for (int i = section.first; i < section.first + section.count; ++i) {
                EXPECT_EQ(groups[static_cast<size_t>(i)], section.group);
                EXPECT_GT(layout.tiles[static_cast<size_t>(i)].top(), section.heading.bottom());
            }
            // The heading opens a row of its own, under the group before.
            if (section.first > 0) {
                EXPECT_GT(section.heading.top(),
                          layout.tiles[static_cast<size_t>(section.first - 1)].bottom());
            }
            first += section.count;
        }
        EXPECT_EQ(first, c.count);
    }
}

TEST(WallLayoutTest, TilesGrowToFillTheScreenAndShrinkNoFurtherThanTheLeast)
{
    const WallMetrics metrics;
    // A few machines on a wall screen get large tiles, all in sight.
    const std::vector<int> twoGroups = {0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2};
    const WallLayout few = layOutWall(twoGroups, {1920, 1080}, metrics);
    EXPECT_GT(few.tileSize.width(), metrics.minTile.width() * 2);
    EXPECT_LE(few.contentSize.height(), 1080);
    // A bigger window gives bigger tiles for the same machines.
    const WallLayout smaller = layOutWall(twoGroups, {1280, 720}, metrics);
    EXPECT_LT(smaller.tileSize.width(), few.tileSize.width());
    // More machines than fit scroll, in as many columns as the width holds.
    const WallLayout many = layOutWall(groupsOf(1000), {3840, 2160}, metrics);
    EXPECT_GT(many.contentSize.height(), 2160);
    EXPECT_EQ(many.contentSize.width(), 3840);
    EXPECT_EQ(many.columns,
              (3840 - 2 * metrics.margin + metrics.gap) / (metrics.minTile.width() + metrics.gap));
    // Narrower than one tile: the wall scrolls sideways rather than cut the tile.
    const WallLayout narrow = layOutWall(groupsOf(3), {100, 80}, metrics);
    EXPECT_EQ(narrow.columns, 1);
    EXPECT_GT(narrow.contentSize.width(), 100);
}

TEST(WallLayoutTest, APointOrABandFindsExactlyTheTilesThere)
{
    const WallLayout layout = layOutWall(groupsOf(300), {1280, 800});
    for (size_t i = 0; i < layout.tiles.size(); ++i) {
        EXPECT_EQ(layout.tileAt(layout.tiles[i].center()), static_cast<int>(i));
        EXPECT_EQ(layout.tileAt(layout.tiles[i].topLeft()), static_cast<int>(i));
        EXPECT_EQ(layout.tileAt(layout.tiles[i].bottomRight()), static_cast<int>(i));
    }
    // The gaps between tiles and the headings hold none.
    const QRect& first = layout.tiles.front();
    EXPECT_EQ(layout.tileAt(first.topRight() + QPoint(2, 0)), -1);
    EXPECT_EQ(layout.tileAt(layout.sections.front().heading.center()), -1);
    EXPECT_EQ(layout.tileAt({-5, -5}), -1);

    const int bands[][2] = {{0, 0},
                            {0, 800},
                            {900, 1700},
                            {5000, 5100},
                            {-100, -1},
                            {first.bottom(), first.bottom()},
                            {first.bottom() + 1, first.bottom() + 3}};
    for (const auto& band : bands) {
        const auto [begin, end] = layout.tilesInBand(band[0], band[1]);
        for (int i = 0; i < static_cast<int>(layout.tiles.size()); ++i) {
            const QRect& tile = layout.tiles[static_cast<size_t>(i)];
            const bool meets = tile.bottom() >= band[0] && tile.top() <= band[1];
            EXPECT_EQ(i >= begin && i < end, meets) << band[0] << "-" << band[1] << " tile " << i;
        }
    }
}

TEST(WallLayoutTest, KeysMoveInReadingOrderAndUpAndDownKeepTheColumn)
{
    const WallMetrics metrics;
    // Three columns at the least size: Cold holds tiles 0-4 (two rows), Chicks 5-7.
    const int width = 2 * metrics.margin + 3 * metrics.minTile.width() + 2 * metrics.gap;
    const WallLayout layout = layOutWall({0, 0, 0, 0, 0, 2, 2, 2}, {width, 200}, metrics);
    ASSERT_EQ(layout.columns, 3);
    struct Case
    {
        int from;
        WallStep step;
        int to;
    };
    const Case cases[] = {
        {0, WallStep::Right, 1},
        {2, WallStep::Right, 3},
        {7, WallStep::Right, 7},
        {3, WallStep::Left, 2},
        {0, WallStep::Left, 0},
        {1, WallStep::Down, 4},
        // The row below is shorter: the nearest column.
        {2, WallStep::Down, 4},
        {4, WallStep::Down, 6},
        {3, WallStep::Down, 5},
        {6, WallStep::Up, 4},
        {5, WallStep::Up, 3},
        {1, WallStep::Up, 1},
        {7, WallStep::Down, 7},
        {4, WallStep::First, 0},
        {2, WallStep::Last, 7},
        // Nothing current yet: the first tile, or the last for End.
        {-1, WallStep::Down, 0},
        {-1, WallStep::Last, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout.neighbour(c.from, c.step), c.to)
            << "from " << c.from << " step " << static_cast<int>(c.step);
    EXPECT_EQ(layOutWall({}, {800, 600}).neighbour(-1, WallStep::Right), -1);
}

TEST(WallLayoutTest, ATilesPartsLieApartInsideItAtEverySize)
{
    for (const QSize size : {QSize(176, 112), QSize(300, 191), QSize(440, 280)}) {
        const QRect tile(QPoint(1000, 2000), size);
        const TileParts parts = tilePartsOf(tile);
        std::vector<QRect> all = {parts.drawingNr, parts.name, parts.foot};
        all.insert(all.end(), parts.marks.begin(), parts.marks.end());
        all.insert(all.end(), parts.labels.begin(), parts.labels.end());
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_TRUE(tile.contains(all[i])) << size.width() << " part " << i;
            for (size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(all[i].intersects(all[j]))
                    << size.width() << " parts " << i << " and " << j;
        }
        // CPU, HMI and IO from left to right, each mark square.
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(parts.marks[i].width(), parts.marks[i].height());
            if (i > 0) {
                EXPECT_GT(parts.marks[i].left(), parts.labels[i - 1].right());
            }
        }
    }
}

} // namespace
