#pragma once

#include "ui/MachineListModel.h"

#include <QHash>

#include <vector>

class MachineStore;

// Replaces the list's rows with the stored machines, in storage order, each tagged with its
// group, then sorts by drawing number ascending. Throws StoreError when the store fails;
// the list is then left as it was.
void loadMachineList(MachineListModel& list, const MachineStore& store);
// The rows it shows, read and sorted off the window's thread if need be; the list takes them
// with setOrderedRows.
std::vector<MachineListModel::Row> readMachineRows(const MachineStore& store);

// When each stored device last answered, by drawing number.
QHash<QString, MachineListModel::LastAnswered> lastAnswersByDrawingNr(const MachineStore& store);
