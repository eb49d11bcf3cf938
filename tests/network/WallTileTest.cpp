// What a machine's tile on the plant wall says, read from its list row: each device's mark, the
// whole machine's state, its group and its place on the wall.
#include "network/WallTile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Marks = std::array<DeviceMark, 3>;
constexpr DeviceMark A = DeviceMark::Answers;
constexpr DeviceMark S = DeviceMark::Silent;
constexpr DeviceMark N = DeviceMark::NotProbed;
constexpr DeviceMark X = DeviceMark::NoAddress;

MachineListModel::Row row(const char* drawingNr, const char* octet, QStringList tags,
                          std::array<const char*, 3> devices = {"", "", ""})
{
    MachineListModel::Row listed;
    listed.id = 7;
    listed.cells = {QString::fromLatin1(drawingNr),  QStringLiteral("Egg transfer"),
                    QString::fromLatin1(octet),      QString::fromLatin1(devices[0]),
                    QString::fromLatin1(devices[1]), QString::fromLatin1(devices[2])};
    listed.tags = std::move(tags);
    return listed;
}

TEST(WallTileTest, AMachineIsWholePartlyDownOrGoneByTheDevicesThatWereProbed)
{
    struct Case
    {
        Marks marks;
        TileState state;
    };
    const Case cases[] = {
        {{A, A, A}, TileState::AllAnswer},
        // A device never probed does not make the machine partly down.
        {{A, N, A}, TileState::AllAnswer},
        {{A, S, A}, TileState::SomeSilent},
        {{S, A, N}, TileState::SomeSilent},
        {{S, S, S}, TileState::AllSilent},
        {{S, N, N}, TileState::AllSilent},
        {{N, N, N}, TileState::NotProbed},
        {{X, N, X}, TileState::NotProbed},
        {{X, X, X}, TileState::NoAddress},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tileStateOf(c.marks), c.state) << qPrintable(tileStateText(c.state));
}

TEST(WallTileTest, MarksComeFromTheCellsASweepWritesAndTheRowsAddress)
{
    struct Case
    {
        const char* octet;
        QStringList tags;
        std::array<const char*, 3> devices;
        Marks marks;
        int group;
    };
    const Case cases[] = {
        {"17", {"Chicks"}, {"Online", "Offline", ""}, {A, S, N}, 2},
        // The verdict tag comes first once a sweep has tagged the row.
        {"17", {"Offline", "Utility"}, {"Offline", "Offline", "Offline"}, {S, S, S}, 4},
        {"007", {"Cold"}, {"", "", ""}, {N, N, N}, 0},
        // No probe reaches a row without a group or a usable subnet ...
        {"17", {}, {"", "", ""}, {X, X, X}, -1},
        {"abc", {"Washing"}, {"", "", ""}, {X, X, X}, 3},
        {"256", {"Washing"}, {"", "", ""}, {X, X, X}, 3},
        // ... but what a sweep wrote before the row lost them still shows.
        {"", {"Transfer"}, {"Online", "", ""}, {A, X, X}, 1},
    };
    for (const Case& c : cases) {
        const WallTile tile = wallTileOf(row("10010001", c.octet, c.tags, c.devices), 3);
        EXPECT_EQ(tile.marks, c.marks) << c.octet << " " << qPrintable(c.tags.join(','));
        EXPECT_EQ(tile.group, c.group) << qPrintable(c.tags.join(','));
        EXPECT_EQ(tile.state, tileStateOf(c.marks));
        EXPECT_EQ(tile.listRow, 3);
        EXPECT_EQ(tile.listId, 7u);
    }
}

TEST(WallTileTest, TheTimeShownIsTheNewestAnswerOfTheThreeDevices)
{
    MachineListModel::Row listed = row("1", "1", {"Cold"});
    EXPECT_FALSE(wallTileOf(listed, 0).lastAnswer().isValid());
    const QDateTime noon(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
    listed.lastAnswered = {noon, noon.addSecs(90), QDateTime()};
    EXPECT_EQ(wallTileOf(listed, 0).lastAnswer(), noon.addSecs(90));
    listed.lastAnswered = {QDateTime(), QDateTime(), noon};
    EXPECT_EQ(wallTileOf(listed, 0).lastAnswer(), noon);
}

TEST(WallTileTest, TheWallGoesByGroupInTheGroupsOrderThenByDrawingNumber)
{
    std::vector<WallTile> tiles;
    const std::pair<const char*, QStringList> listed[] = {
        {"300", {"Utility"}},         {"200", {}},          {"120", {"Cold"}},
        {"110", {"Transfer"}},        {"100", {"Cold"}},    {"150", {"Chicks"}},
        {"100", {"Transfer"}},        {"140", {"Washing"}}, {"100", {}},
        {"120", {"Offline", "Cold"}},
    };
    for (int i = 0; i < static_cast<int>(std::size(listed)); ++i)
        tiles.push_back(wallTileOf(row(listed[i].first, "1", listed[i].second), i));
    sortWallTiles(tiles);
    QStringList order;
    for (const WallTile& tile : tiles)
        order << wallGroupName(tile.group) + '/' + tile.drawingNr + '@' +
                     QString::number(tile.listRow);
    // Two rows of one number (an older register) keep the list's order.
    EXPECT_EQ(order.join(' ').toStdString(),
              "Cold/100@4 Cold/120@2 Cold/120@9 Transfer/100@6 Transfer/110@3 Chicks/150@5 "
              "Washing/140@7 Utility/300@0 No group/100@8 No group/200@1");
}

} // namespace
