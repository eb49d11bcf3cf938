/*
 * Turns rows of the machine list into the tiles of the plant wall. wallTileOf reads one row: group
 * and subnet decide whether its devices can be probed, each device cell becomes a mark, and the
 * three marks together give the tile's state. sortWallTiles then puts the tiles in an order that
 * keeps each group together, as the wall's headings need. The remaining functions supply the words
 * for states, marks and groups.
 */
#include "WallTile.h"

#include "MachineAddress.h"
#include "ui/MachineGroups.h"

#include <algorithm>

namespace {

// The first tag that names a group wins, in the order of the tags.
int groupOf(const QStringList& tags)
{
    for (const QString& tag : tags) {
        const auto found = std::find(MachineGroups.begin(), MachineGroups.end(), tag);
        if (found != MachineGroups.end())
            return static_cast<int>(found - MachineGroups.begin());
    }
    return -1;
}

} // namespace

QDateTime WallTile::lastAnswer() const
{
    QDateTime newest;
    for (const QDateTime& time : lastAnswered) {
        // An invalid newest must give way to any valid time, so it is tested before the
        // comparison.
        if (time.isValid() && (!newest.isValid() || newest < time))
            newest = time;
    }
    return newest;
}

DeviceMark deviceMarkOf(const QString& cell, bool addressable)
{
    // What a sweep wrote wins: the row may have lost its group since.
    if (cell == QLatin1String("Online"))
        return DeviceMark::Answers;
    if (cell == QLatin1String("Offline"))
        return DeviceMark::Silent;
    return addressable ? DeviceMark::NotProbed : DeviceMark::NoAddress;
}

// Devices that were not probed have no say once another one was: one that answers beside two not
// probed gives AllAnswer, and one silent device more makes it SomeSilent.
TileState tileStateOf(const std::array<DeviceMark, 3>& marks)
{
    const auto count = [&marks](DeviceMark mark) {
        return std::ranges::count(marks, mark);
    };
    const auto answers = count(DeviceMark::Answers);
    const auto silent = count(DeviceMark::Silent);
    // No device was probed; a single one that could be is enough for NotProbed.
    if (answers + silent == 0)
        return count(DeviceMark::NotProbed) > 0 ? TileState::NotProbed : TileState::NoAddress;
    if (silent == 0)
        return TileState::AllAnswer;
    return answers == 0 ? TileState::AllSilent : TileState::SomeSilent;
}

WallTile wallTileOf(const MachineListModel::Row& row, int listRow)
{
    WallTile tile;
    tile.listRow = listRow;
    tile.listId = row.id;
    tile.group = groupOf(row.tags);
    tile.drawingNr = row.cells[MachineListModel::DrawingNr];
    tile.name = row.cells[MachineListModel::MachineName];
    // Both are needed: a valid subnet without a group still counts as no address.
    const bool addressable =
        tile.group >= 0 && subnetOctetOf(row.cells[MachineListModel::IpAdres]).has_value();
    for (size_t device = 0; device < tile.marks.size(); ++device)
        tile.marks[device] =
            deviceMarkOf(row.cells[MachineListModel::CPU + static_cast<int>(device)], addressable);
    tile.lastAnswered = row.lastAnswered;
    tile.state = tileStateOf(tile.marks);
    return tile;
}

void sortWallTiles(std::vector<WallTile>& tiles)
{
    // Without this, -1 would sort before the first group.
    const auto groupRank = [](int group) {
        return group < 0 ? static_cast<int>(MachineGroups.size()) : group;
    };
    // The stable sort leaves tiles with equal group and number in the order they came in.
    std::ranges::stable_sort(tiles, [&groupRank](const WallTile& a, const WallTile& b) {
        if (a.group != b.group)
            return groupRank(a.group) < groupRank(b.group);
        return compareByCharacterCode(a.drawingNr, b.drawingNr) < 0;
    });
}

QString tileStateText(TileState state)
{
    switch (state) {
    case TileState::AllAnswer:
        return QStringLiteral("All answer");
    case TileState::SomeSilent:
        return QStringLiteral("Some silent");
    case TileState::AllSilent:
        return QStringLiteral("All silent");
    case TileState::NotProbed:
        return QStringLiteral("Not probed");
    case TileState::NoAddress:
        // Leaves the switch for the text below, so the function returns a value on every path.
        break;
    }
    return QStringLiteral("No address");
}

QString deviceMarkText(DeviceMark mark)
{
    switch (mark) {
    case DeviceMark::Answers:
        return QStringLiteral("answers");
    case DeviceMark::Silent:
        return QStringLiteral("silent");
    case DeviceMark::NotProbed:
        return QStringLiteral("not probed");
    case DeviceMark::NoAddress:
        break;
    }
    return QStringLiteral("no address");
}

QString wallGroupName(int group)
{
    // Covers an index past the last group as well as -1.
    if (group < 0 || group >= static_cast<int>(MachineGroups.size()))
        return QStringLiteral("No group");
    return QString(MachineGroups[static_cast<size_t>(group)]);
}
