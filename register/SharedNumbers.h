#pragma once

#include "MachineStore.h"

#include <QList>
#include <QString>

class MachineListModel;

// Registers of older versions may hold one drawing number on several machines.

// The machines of each number held more than once, numbers in character-code order, the
// machines of one number in store order.
QList<QList<MachineRecord>> machinesSharingNumbers(const QList<MachineRecord>& machines);

// What the window says once per start when the list shows such numbers; empty when none.
QString sharedNumbersNotice(const MachineListModel& list);
