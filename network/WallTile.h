#pragma once

#include "ui/MachineListModel.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

// What one device of a machine shows on the plant wall.
enum class DeviceMark
{
    Answers,
    Silent,
    NotProbed,
    // The list row lacks a group or a usable subnet, so no probe can reach the device.
    NoAddress
};

// The whole machine at a glance: the devices that were probed decide it.
enum class TileState
{
    AllAnswer,
    SomeSilent,
    AllSilent,
    NotProbed,
    NoAddress
};

// One machine of the list as the wall shows it, read from its list row.
struct WallTile
{
    int listRow = -1;
    quint64 listId = 0;
    // Index into MachineGroups; -1 for a machine without one of the groups.
    int group = -1;
    QString drawingNr;
    QString name;
    // CPU, HMI and IO, as the list's columns.
    std::array<DeviceMark, 3> marks{DeviceMark::NotProbed, DeviceMark::NotProbed,
                                    DeviceMark::NotProbed};
    MachineListModel::LastAnswered lastAnswered{};
    TileState state = TileState::NotProbed;

    // The newest of the three last answers; invalid when none ever answered.
    QDateTime lastAnswer() const;
};

// cell: the list's text for the device ("Online", "Offline" or empty, as sweeps write it).
DeviceMark deviceMarkOf(const QString& cell, bool addressable);
TileState tileStateOf(const std::array<DeviceMark, 3>& marks);
WallTile wallTileOf(const MachineListModel::Row& row, int listRow);

// Wall order: by group in the groups' order, machines without one last; then by drawing number
// (character codes, as the list sorts), then by list order.
void sortWallTiles(std::vector<WallTile>& tiles);

// "all answer", "some silent", ...: what a tile says beside its border.
QString tileStateText(TileState state);
QString deviceMarkText(DeviceMark mark);
// The group heading's text; "No group" for -1.
QString wallGroupName(int group);
